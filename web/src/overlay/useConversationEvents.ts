import { useEffect, useRef } from "react";

import type { Conversation } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { CONVERSATION_DELETED, listenForDeletedConversations } from "@/data/conversationDeletion";
import { handedOverConversationId } from "@/data/conversationHandOff";

/** Browser events inside one window; they never reach another window. */
export const ConversationEvents = {
  /** Detail {id}: load that conversation. */
  SELECTED: "conversationSelected",
  /** No detail: start a new conversation. */
  NEW: "newConversation",
  /** Detail: the deleted conversation's id. */
  DELETED: CONVERSATION_DELETED,
} as const;

interface ConversationEventHandlers {
  currentConversationId: string | null;
  loadConversation: (conversation: Conversation) => void;
  startNewConversation: () => void;
  showError: (error: string) => void;
}

/**
 * Follows the conversation the window's own views choose, start or delete, the one the dashboard hands over
 * through the shared local storage, and the deletions any window announces: a deleted conversation is let go
 * for a new one, so that the next turn does not store it again.
 */
export function useConversationEvents(handlers: ConversationEventHandlers): void {
  const latest = useRef(handlers);
  useEffect(() => {
    latest.current = handlers;
  });

  useEffect(() => {
    const onSelected = async (event: Event) => {
      const { loadConversation, showError } = latest.current;
      const id = ((event as CustomEvent<{ id?: unknown } | null>).detail ?? {}).id;
      if (typeof id !== "string") {
        console.error("No conversation ID provided");
        showError("Invalid conversation selected");
        return;
      }
      try {
        const conversation = await getConversation(id);
        if (conversation) loadConversation(conversation);
        else showError("Conversation not found. It may have been deleted.");
      } catch (failure) {
        console.error("Failed to load conversation:", failure);
        showError("Failed to load conversation. Please try again.");
      }
    };
    const onNew = () => latest.current.startNewConversation();
    const onDeleted = (id: unknown) => {
      const { currentConversationId, startNewConversation } = latest.current;
      if (id === currentConversationId) startNewConversation();
    };
    const onStorage = async (event: StorageEvent) => {
      const id = handedOverConversationId(event);
      if (id === null) return;
      try {
        const conversation = await getConversation(id);
        if (conversation) latest.current.loadConversation(conversation);
      } catch (failure) {
        console.error("Failed to load conversation:", failure);
      }
    };
    const listeners: [string, EventListener][] = [
      [ConversationEvents.SELECTED, (event) => void onSelected(event)],
      [ConversationEvents.NEW, onNew],
      [ConversationEvents.DELETED, (event) => onDeleted((event as CustomEvent<unknown>).detail)],
      ["storage", (event) => void onStorage(event as StorageEvent)],
    ];
    for (const [name, listener] of listeners) window.addEventListener(name, listener);
    const stopHearingDeletions = listenForDeletedConversations(onDeleted);
    return () => {
      for (const [name, listener] of listeners) window.removeEventListener(name, listener);
      stopHearingDeletions();
    };
  }, []);
}
