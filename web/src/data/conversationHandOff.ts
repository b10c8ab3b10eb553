import { StorageKeys } from "@/core/storageKeys";
import { readStoredJson, withTexts } from "@/core/storedJson";

/**
 * A conversation handed from the dashboard to the overlay goes through local storage under
 * `StorageKeys.CONVERSATION_SELECTED`, as the JSON text of {id, timestamp}. The time makes every write a change,
 * so the storage event fires in the other windows even when the same conversation is handed over twice.
 */
export interface ConversationHandOff {
  id: string;
  /** Milliseconds since the epoch, at the time of writing. */
  timestamp: number;
}

export function handOffConversation(id: string): void {
  const handOff: ConversationHandOff = { id, timestamp: Date.now() };
  localStorage.setItem(StorageKeys.CONVERSATION_SELECTED, JSON.stringify(handOff));
}

/** The conversation that the storage event of the hand-off key names, or null when it names none. */
export function handedOverConversationId(event: StorageEvent): string | null {
  if (event.key !== StorageKeys.CONVERSATION_SELECTED || !event.newValue) return null;
  try {
    return readStoredJson(event.newValue, withTexts("id"))?.id ?? null;
  } catch (failure) {
    console.error("Failed to parse conversation selection:", failure);
    return null;
  }
}
