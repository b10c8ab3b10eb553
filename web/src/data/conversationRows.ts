import type { AttachedFile, Conversation, Message, MessageRole } from "@/data/conversation";
import type { SqlStatement, SqlValue } from "@/platform/sql";

export interface ConversationRow {
  id: string;
  title: string;
  created_at: number;
  updated_at: number;
  product_id: string | null;
  /** Only where the query selects it. */
  language?: string | null;
}

export interface MessageRow {
  id: string;
  conversation_id: string;
  role: MessageRole;
  content: string;
  timestamp: number;
  attached_files: string | null;
}

export const HEADER_COLUMNS = "id, title, created_at, updated_at, product_id";
export const MESSAGE_COLUMNS = "id, conversation_id, role, content, timestamp, attached_files";
const MESSAGE_VALUES = "?, ?, ?, ?, ?, ?";

/** A message as the import finds it in old local storage: only its id, role and content were checked. */
export interface StoredMessage {
  id: string;
  role: string;
  content: string;
  timestamp: SqlValue;
  attachedFiles?: unknown;
}

export function insertHeader(
  id: string,
  title: string,
  createdAt: SqlValue,
  updatedAt: SqlValue,
): SqlStatement {
  return {
    query: "INSERT INTO conversations (id, title, created_at, updated_at) VALUES (?, ?, ?, ?)",
    values: [id, title, createdAt, updatedAt],
  };
}

export function insertMessage(conversationId: string, message: Message | StoredMessage): SqlStatement {
  return {
    query: `INSERT INTO messages (${MESSAGE_COLUMNS}) VALUES (${MESSAGE_VALUES})`,
    values: [
      message.id,
      conversationId,
      message.role,
      message.content,
      message.timestamp,
      message.attachedFiles == null ? null : JSON.stringify(message.attachedFiles),
    ],
  };
}

/** As `insertMessage`, but the message lands only while its conversation is stored. */
export function insertMessageWhileStored(conversationId: string, message: Message): SqlStatement {
  const { values = [] } = insertMessage(conversationId, message);
  return {
    query: `INSERT INTO messages (${MESSAGE_COLUMNS}) SELECT ${MESSAGE_VALUES}
      WHERE EXISTS (SELECT 1 FROM conversations WHERE id = ?)`,
    values: [...values, conversationId],
  };
}

export function toConversation(row: ConversationRow, messages: Message[]): Conversation {
  const conversation: Conversation = {
    id: row.id,
    title: row.title,
    messages,
    createdAt: row.created_at,
    updatedAt: row.updated_at,
  };
  if (row.product_id !== null) conversation.productId = row.product_id;
  if (typeof row.language === "string") conversation.language = row.language;
  return conversation;
}

export function toMessage(row: MessageRow): Message {
  const message: Message = { id: row.id, role: row.role, content: row.content, timestamp: row.timestamp };
  if (row.attached_files !== null) {
    try {
      message.attachedFiles = JSON.parse(row.attached_files) as AttachedFile[];
    } catch (failure) {
      console.error("Failed to parse JSON:", failure);
    }
  }
  return message;
}
