import { useEffect, useRef } from "react";

import type { Conversation } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { handedOverConversationId } from "@/data/conversationHandOff";

/** Browser events inside one window; they never reach another window. */
export const ConversationEvents = {
  /** Detail {id}: load that conversation. */
  SELECTED: "conversationSelected",
  /** No detail: start a new conversation. */
  NEW: "newConversation",
  /** Detail: the deleted conversation's id. */
  DELETED: "conversationDeleted",
} as const;

interface ConversationEventHandlers {
  currentConversationId: string | null;
  loadConversation: (conversation: Conversation) => void;
  startNewConversation: () => void;
  showError: (error: string) => void;
}

/**
 * Follows the conversation the window's own views choose, start or delete, and the one the dashboard hands
 * over through the shared local storage.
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
    const onDeleted = (event: Event) => {
      const { currentConversationId, startNewConversation } = latest.current;
      if ((event as CustomEvent<unknown>).detail === currentConversationId) startNewConversation();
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
      [ConversationEvents.DELETED, onDeleted],
      ["storage", (event) => void onStorage(event as StorageEvent)],
    ];
    for (const [name, listener] of listeners) window.addEventListener(name, listener);
    return () => {
      for (const [name, listener] of listeners) window.removeEventListener(name, listener);
    };
  }, []);
}
