import { type RefObject, useCallback, useEffect, useState } from "react";

import { ConversationAutosave } from "@/call/conversationAutosave";
import type { Conversation } from "@/data/conversation";
import { listenForDeletedConversations } from "@/data/conversationDeletion";
import { getConversation } from "@/data/conversationStore";
import { listen, type UnlistenFn } from "@/platform/event";

export const AUTOSAVE_DELAY_MS = 500;

/** Shown while a conversation of the call could not be stored; it is tried again until it is. */
export function saveErrorText(failure: string): string {
  return `The call could not be saved: ${failure}`;
}

/** Emitted by the host before the program quits; a page listening holds the quit until it stops listening. */
const EXIT_REQUESTED_EVENT = "exit-requested";

interface CallAutosaveOptions {
  conversation: Conversation;
  /** The call's conversation of this moment, which may be newer than the rendered one. */
  conversationRef: RefObject<Conversation>;
  /**
   * A conversation deleted elsewhere: if the call still holds it, it moves on to a new one. Taken once, so it
   * must not depend on what changes.
   */
  letGo: (id: string) => void;
}

/**
 * Stores the call's conversation a moment after each change, at once when asked (Pause, New, a hand-off) and
 * before the program quits. A failed save stays due, and `saveError` says why, until its conversation is
 * stored; a conversation deleted elsewhere is let go and never written back.
 */
export function useCallAutosave({ conversation, conversationRef, letGo }: CallAutosaveOptions) {
  const [saveError, setSaveError] = useState("");
  const [autosave] = useState(
    () =>
      new ConversationAutosave(AUTOSAVE_DELAY_MS, {
        failure: (failure) => setSaveError(failure && saveErrorText(failure)),
        gone: letGo,
      }),
  );
  useEffect(
    () => autosave.schedule(conversationRef.current),
    [
      conversation.messages.length,
      conversation.title,
      conversation.id,
      conversation.updatedAt,
      conversationRef,
      autosave,
    ],
  );

  /** Writes the state of this moment, which the effect above may not have scheduled yet, and every failed one. */
  const saveNow = useCallback(() => {
    autosave.schedule(conversationRef.current);
    return autosave.flush();
  }, [autosave, conversationRef]);

  /**
   * The conversation to show for a hand-off, or null when it is not stored: the stored one once what the call
   * holds is written, or the call's own newer state of it when that could not be written.
   */
  const handedOver = useCallback(
    async (id: string): Promise<Conversation | null> => {
      await saveNow();
      const loaded = await getConversation(id);
      if (!loaded) return null;
      autosave.markStored(id);
      return autosave.unsavedState(id) ?? loaded;
    },
    [autosave, saveNow],
  );

  useEffect(
    () =>
      listenForDeletedConversations((id) => {
        autosave.forget(id);
        letGo(id);
      }),
    [autosave, letGo],
  );

  // Before the program quits the host waits until the page stops listening for its quit (or a little while at
  // most). A page going away (a reload) holds the quit no longer; the page after it listens anew.
  useEffect(() => {
    const goAway = () => {
      void saveNow();
      letQuit();
    };
    let released = false;
    let releaseQuit: UnlistenFn | undefined;
    const letQuit = () => {
      if (released) return;
      released = true;
      releaseQuit?.();
    };
    listen<unknown>(EXIT_REQUESTED_EVENT, () => void saveNow().finally(letQuit)).then(
      (unlisten) => (released ? unlisten() : (releaseQuit = unlisten)),
      (failure: unknown) => console.error("Failed to listen for the program's quit:", failure),
    );
    window.addEventListener("pagehide", goAway);
    return () => {
      window.removeEventListener("pagehide", goAway);
      goAway();
      autosave.close();
    };
  }, [autosave, saveNow]);

  return { saveError, saveNow, handedOver };
}
