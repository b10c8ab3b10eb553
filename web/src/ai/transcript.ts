import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";

/** Messages as the internal requests show them to the model: "User: …" and "Assistant: …" paragraphs. */
export function transcriptOf(messages: readonly ChatHistoryEntry[]): string {
  return messages
    .map(({ role, content }) => `${role === "user" ? "User" : "Assistant"}: ${content}`)
    .join("\n\n");
}

export function isConversational(message: ChatHistoryEntry): boolean {
  return message.role !== "system";
}
