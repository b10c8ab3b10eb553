import { emit, listen } from "@/platform/event";

/** Names both the browser event inside one window and the host event to every window; the id is the detail. */
export const CONVERSATION_DELETED = "conversationDeleted";

/**
 * Tells every window that a conversation is gone: the window's own views through a browser event, the other
 * windows through the host. A window that still held it would otherwise store it again with its next save.
 * The host event reaches this window too, so a handler may hear one deletion twice.
 */
export function announceConversationDeleted(id: string): void {
  window.dispatchEvent(new CustomEvent(CONVERSATION_DELETED, { detail: id }));
  emit(CONVERSATION_DELETED, id).catch((failure: unknown) =>
    console.error("Failed to tell the other windows of a deleted conversation:", failure),
  );
}

/** Hears the deletions any window announces through the host, until the returned function is called. */
export function listenForDeletedConversations(handler: (id: string) => void): () => void {
  const listening = listen<unknown>(CONVERSATION_DELETED, ({ payload }) => {
    if (typeof payload === "string") handler(payload);
  });
  return () => void listening.then((unlisten) => unlisten());
}
