import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";

/** A conversation of `count` messages "message 1", "message 2", …, user and assistant in turn, oldest first. */
export function conversation(count: number): ChatHistoryEntry[] {
  return Array.from({ length: count }, (_, index) => ({
    role: index % 2 === 0 ? "user" : "assistant",
    content: `message ${index + 1}`,
  }));
}
