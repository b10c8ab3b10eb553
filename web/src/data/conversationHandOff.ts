/**
 * The local-storage key that hands a conversation from the dashboard to the overlay: the JSON text of
 * {id, timestamp}. The time makes every write a change, so the storage event fires in the other windows even
 * when the same conversation is handed over twice.
 */
export const CONVERSATION_SELECTED_KEY = "Talvero-conversation-selected";

export interface ConversationHandOff {
  id: string;
  /** Milliseconds since the epoch, at the time of writing. */
  timestamp: number;
}

export function handOffConversation(id: string): void {
  const handOff: ConversationHandOff = { id, timestamp: Date.now() };
  localStorage.setItem(CONVERSATION_SELECTED_KEY, JSON.stringify(handOff));
}
