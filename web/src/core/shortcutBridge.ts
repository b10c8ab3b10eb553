import { getShortcutsConfig, type ShortcutBinding } from "@/core/shortcutStore";
import { type HostEvent, listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";

export type ShortcutCallback = () => unknown;

/** What the host reports when some bindings could not be registered: [action, accelerator, error] triples. */
export type ShortcutRegistrationFailure = [action: string, accelerator: string, error: string];

/** The browser event on `window` that passes the host's registration failures on, the triples as `detail`. */
export const SHORTCUT_REGISTRATION_ERROR = "shortcutRegistrationError";

const FOCUS_DELAY_MS = 100;
// A held or bouncing key repeats the screenshot event; one capture per burst is what the user meant.
const SCREENSHOT_DEBOUNCE_MS = 300;

interface BridgeListener {
  event: string;
  cleanupFailure: string;
  handle: (event: HostEvent<unknown>) => void;
}

/**
 * The shortcut registry of one window: which views want the host's shortcut events, and the one set of
 * listeners that delivers them. Each register call replaces the earlier value, so the view mounted last wins.
 */
export function createShortcutBridge() {
  let inputElement: HTMLElement | null = null;
  let audioCallback: ShortcutCallback | null = null;
  let screenshotCallback: ShortcutCallback | null = null;
  let systemAudioCallback: ShortcutCallback | null = null;
  const customCallbacks = new Map<string, ShortcutCallback>();
  let lastScreenshotTime = 0;

  const runScreenshot = () => {
    const now = Date.now();
    if (now - lastScreenshotTime < SCREENSHOT_DEBOUNCE_MS) return;
    lastScreenshotTime = now;
    if (!screenshotCallback) {
      console.warn("Screenshot shortcut triggered but no callback registered.");
      return;
    }
    try {
      Promise.resolve(screenshotCallback()).catch((error: unknown) =>
        console.error("Screenshot shortcut callback failed:", error),
      );
    } catch (error) {
      console.error("Failed to run screenshot shortcut callback:", error);
    }
  };

  const runCustom = ({ payload }: HostEvent<unknown>) => {
    const action = (payload as { action?: string } | null)?.action ?? "";
    const callback = customCallbacks.get(action);
    if (callback) callback();
    else console.warn(`No callback registered for custom shortcut: ${action}`);
  };

  const listeners: readonly BridgeListener[] = [
    {
      event: "focus-text-input",
      cleanupFailure: "Error cleaning up focus listener:",
      // The host shows the window first; focusing before it has come up would be lost.
      handle: () => void setTimeout(() => inputElement?.focus(), FOCUS_DELAY_MS),
    },
    {
      event: "start-audio-recording",
      cleanupFailure: "Error cleaning up audio listener:",
      handle: () => audioCallback?.(),
    },
    {
      event: "trigger-screenshot",
      cleanupFailure: "Error cleaning up screenshot listener:",
      handle: runScreenshot,
    },
    {
      event: "toggle-system-audio",
      cleanupFailure: "Error cleaning up system audio listener:",
      handle: () => systemAudioCallback?.(),
    },
    {
      event: "custom-shortcut-triggered",
      cleanupFailure: "Error cleaning up custom shortcut listener:",
      handle: runCustom,
    },
    {
      event: "shortcut-registration-error",
      cleanupFailure: "Error cleaning up shortcut registration error listener:",
      handle: ({ payload }) =>
        window.dispatchEvent(new CustomEvent(SHORTCUT_REGISTRATION_ERROR, { detail: payload })),
    },
  ];
  const unlisteners: (UnlistenFn | undefined)[] = [];

  const listenAll = async () => {
    listeners.forEach(({ cleanupFailure }, index) => {
      const unlisten = unlisteners[index];
      unlisteners[index] = undefined;
      try {
        unlisten?.();
      } catch (error) {
        console.error(cleanupFailure, error);
      }
    });
    try {
      for (const [index, { event, handle }] of listeners.entries()) {
        unlisteners[index] = await listen(event, handle);
      }
    } catch (error) {
      console.error("Failed to setup event listeners:", error);
    }
  };

  // Every view that uses the bridge sets the listeners up on mount; run one after the other, each set-up
  // first removes what the one before it added, so a window always ends with exactly one set.
  let settingUp = Promise.resolve();

  return {
    setUpListeners: (): Promise<void> => {
      settingUp = settingUp.then(listenAll);
      return settingUp;
    },
    registerInputRef: (element: HTMLElement | null) => {
      inputElement = element;
    },
    registerAudioCallback: (callback: ShortcutCallback | null) => {
      audioCallback = callback;
    },
    registerScreenshotCallback: (callback: ShortcutCallback | null) => {
      screenshotCallback = callback;
    },
    registerSystemAudioCallback: (callback: ShortcutCallback | null) => {
      systemAudioCallback = callback;
    },
    registerCustomShortcutCallback: (action: string, callback: ShortcutCallback) => {
      customCallbacks.set(action, callback);
    },
    unregisterCustomShortcutCallback: (action: string) => {
      customCallbacks.delete(action);
    },
  };
}

export type ShortcutBridgeRegistry = ReturnType<typeof createShortcutBridge>;

/** This window's registry, shared by every view that uses the bridge hook. */
export const ShortcutBridge: ShortcutBridgeRegistry = createShortcutBridge();

/** Whether the host holds any registered shortcut; false when it cannot be asked. */
export async function checkShortcutsRegistered(): Promise<boolean> {
  try {
    return await invoke<boolean>("check_shortcuts_registered");
  } catch (error) {
    console.error("Failed to check shortcuts:", error);
    return false;
  }
}

/** The accelerators the host registered, by action id; null when it cannot be asked. */
export async function getShortcuts(): Promise<Record<string, string> | null> {
  try {
    return await invoke<Record<string, string>>("get_registered_shortcuts");
  } catch (error) {
    console.error("Failed to get shortcuts:", error);
    return null;
  }
}

/** Sends the stored table to the host, which replaces all its global shortcuts with the enabled bindings. */
export async function updateShortcuts(): Promise<boolean> {
  try {
    await invoke("update_shortcuts", { config: getShortcutsConfig() });
    return true;
  } catch (error) {
    console.error("Failed to update shortcuts:", error);
    return false;
  }
}

/**
 * Sends these bindings alone as the host's shortcut table, for the settings page that has just stored them.
 * Rejects with the host's error text, such as the bindings it could not register.
 */
export async function applyShortcutBindings(bindings: Record<string, ShortcutBinding>): Promise<void> {
  await invoke("update_shortcuts", { config: { bindings } });
}
