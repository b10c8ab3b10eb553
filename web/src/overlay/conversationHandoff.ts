import { StorageKeys } from "@/core/storageKeys";

/** The conversation that the storage event of the hand-off key names, or null when it names none. */
export function handedOverConversationId(event: StorageEvent): string | null {
  if (event.key !== StorageKeys.CONVERSATION_SELECTED || !event.newValue) return null;
  try {
    const { id } = (JSON.parse(event.newValue) ?? {}) as { id?: unknown };
    return typeof id === "string" ? id : null;
  } catch (failure) {
    console.error("Failed to parse conversation selection:", failure);
    return null;
  }
}
