import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import type { Message } from "@/data/conversation";

/** A conversation of `count` messages "message 1", "message 2", …, user and assistant in turn, oldest first. */
export function conversation(count: number): ChatHistoryEntry[] {
  return Array.from({ length: count }, (_, index) => ({
    role: index % 2 === 0 ? "user" : "assistant",
    content: `message ${index + 1}`,
  }));
}

/** Stored messages `text 1`, `text 2`, …, user and assistant in turn, with the timestamps 1, 2, … */
export function storedMessages(count: number, text: string): Message[] {
  return Array.from({ length: count }, (_, index) => {
    const role = index % 2 === 0 ? ("user" as const) : ("assistant" as const);
    return { id: `msg_${index + 1}_${role}`, role, content: `${text} ${index + 1}`, timestamp: index + 1 };
  });
}
