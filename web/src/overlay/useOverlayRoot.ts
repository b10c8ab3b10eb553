import { useEffect, useState } from "react";

import { useSystemAudioAssistant } from "@/call/useSystemAudioAssistant";
import { getPlatform } from "@/core/getPlatform";
import { SHORTCUT_REGISTRATION_ERROR } from "@/core/shortcutBridge";
import { getShortcutsConfig } from "@/core/shortcutStore";
import { migrateChatHistory } from "@/data/chatHistoryImport";
import type { Conversation } from "@/data/conversation";
import { ConversationEvents } from "@/overlay/useConversationEvents";
import { listen } from "@/platform/event";
import { invoke } from "@/platform/invoke";
import { useTitleSuppression } from "@/ui/useTitleSuppression";

/** Sent by the host on Windows when it shows or hides the overlay; the payload says whether it is visible. */
const VISIBILITY_EVENT = "toggle-window-visibility";

function initializeShortcuts() {
  invoke("update_shortcuts", { config: getShortcutsConfig() }).catch((failure: unknown) =>
    console.error("Failed to initialize shortcuts:", failure),
  );
}

async function importLegacyChats() {
  try {
    const result = await migrateChatHistory();
    if (result.migratedCount > 0)
      console.log(`Successfully migrated ${result.migratedCount} conversations to SQLite`);
    if (result.error) console.error("Migration error:", result.error);
  } catch (failure) {
    console.error("Critical migration failure:", failure);
  }
}

/** Closes whatever popover is open at once, without waiting for its closing animation. */
function closeOpenPopoverAtOnce() {
  const content = document.getElementById("popover-content");
  if (content) {
    content.style.display = "none";
    content.setAttribute("data-state", "closed");
  }
  document
    .querySelectorAll('[data-slot="popover-trigger"]')
    .forEach((trigger) => trigger.setAttribute("data-state", "closed"));
}

function logRegistrationFailures(event: Event) {
  const detail: unknown = (event as CustomEvent<unknown>).detail;
  if (!Array.isArray(detail)) return;
  const failed = detail
    .filter((entry): entry is unknown[] => Array.isArray(entry) && !!entry[0] && !!entry[1])
    .map(([action, key, error]) => ({ action, key, error }));
  if (failed.length > 0) console.warn("Some shortcuts could not be registered:", failed);
}

// The import marks itself done in local storage, so it runs once per profile, not once per start.
/**
 * Prepares the overlay window's page: the host's shortcuts, the one-time import of chats kept by earlier
 * versions, no native tooltips, and the one call assistant of the overlay.
 */
export function useOverlayRoot() {
  const [isHidden, setIsHidden] = useState(false);
  const systemAudio = useSystemAudioAssistant();
  useTitleSuppression();

  useEffect(() => {
    initializeShortcuts();
    void importLegacyChats();
  }, []);

  useEffect(() => {
    if (getPlatform() !== "windows") return;
    const unlisten = listen<unknown>(VISIBILITY_EVENT, ({ payload }) => {
      if (typeof payload !== "boolean") return;
      setIsHidden(!payload);
      closeOpenPopoverAtOnce();
    });
    return () => void unlisten.then((stop) => stop());
  }, []);

  useEffect(() => {
    window.addEventListener(SHORTCUT_REGISTRATION_ERROR, logRegistrationFailures);
    return () => window.removeEventListener(SHORTCUT_REGISTRATION_ERROR, logRegistrationFailures);
  }, []);

  return {
    isHidden,
    setIsHidden,
    handleSelectConversation: (conversation: Pick<Conversation, "id">) =>
      window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: conversation.id } })),
    handleNewConversation: () => window.dispatchEvent(new CustomEvent(ConversationEvents.NEW)),
    systemAudio,
  };
}
