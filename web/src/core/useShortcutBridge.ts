import { useEffect } from "react";

import {
  checkShortcutsRegistered,
  getShortcuts,
  ShortcutBridge,
  updateShortcuts,
} from "@/core/shortcutBridge";

const { setUpListeners, ...registrations } = ShortcutBridge;
const bridge = { checkShortcutsRegistered, getShortcuts, updateShortcuts, ...registrations };

/**
 * Turns the host's shortcut events into the callbacks that this window's views register. Listening starts
 * when a view using the hook mounts and deliberately outlives it: the registrations are the window's, not the
 * view's, and the next view's set-up replaces the listeners anyway.
 */
export function useShortcutBridge(): typeof bridge {
  useEffect(() => {
    void setUpListeners();
  }, []);
  return bridge;
}
