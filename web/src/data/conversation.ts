export type MessageRole = "user" | "assistant" | "system";

/** An image attached to a question; stored with its message as JSON text. */
export interface AttachedFile {
  id: string;
  name: string;
  type: string;
  /** Standard Base64 without a data-URL prefix. */
  base64: string;
  size: number;
}

export interface Message {
  id: string;
  role: MessageRole;
  content: string;
  /** Milliseconds since the epoch. */
  timestamp: number;
  attachedFiles?: AttachedFile[];
}

export interface Conversation {
  id: string;
  title: string;
  /** Oldest first. */
  messages: Message[];
  createdAt: number;
  updatedAt: number;
  productId?: string;
  language?: string;
}

const ROLES: readonly unknown[] = ["user", "assistant", "system"] satisfies MessageRole[];

type Rule<T> = readonly [broken: string, holds: (value: T) => boolean];

const CONVERSATION_RULES: readonly Rule<Conversation>[] = [
  ["Invalid conversation: missing or invalid id", (conversation) => isNonEmptyText(conversation.id)],
  ["Invalid conversation: missing or invalid title", (conversation) => isNonEmptyText(conversation.title)],
  ["Invalid conversation: messages is not an array", (conversation) => Array.isArray(conversation.messages)],
];

const MESSAGE_RULES: readonly Rule<Message>[] = [
  ["Invalid message: missing or invalid id", (message) => isNonEmptyText(message.id)],
  ["Invalid message: missing or invalid role", (message) => ROLES.includes(message.role)],
  ["Invalid message: content must be a string", (message) => typeof message.content === "string"],
  [
    "Invalid message: invalid timestamp",
    (message) => typeof message.timestamp === "number" && message.timestamp >= 0,
  ],
];

function isNonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/** Checks a record against its rules in order and logs the first one it breaks. */
function obeys<T>(rules: readonly Rule<T>[], value: T): boolean {
  // Records may come from old local storage or a page's state, so anything may arrive here.
  const record = (value ?? {}) as T;
  const broken = rules.find(([, holds]) => !holds(record));
  if (broken) console.error(broken[0]);
  return broken === undefined;
}

/** Checks a conversation before any write; logs the first rule it breaks. */
export function isValidConversation(conversation: Conversation): boolean {
  return obeys(CONVERSATION_RULES, conversation);
}

/** Checks one message; logs the first rule it breaks. Invalid messages are skipped, never fatal. */
export function isValidMessage(message: Message): boolean {
  return obeys(MESSAGE_RULES, message);
}

/** The validity check every write of a conversation starts with. */
export function requireValidConversation(conversation: Conversation): void {
  if (!isValidConversation(conversation)) throw new Error("Invalid conversation data");
}
