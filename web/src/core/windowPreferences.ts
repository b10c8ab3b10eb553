import { StorageKeys } from "@/core/storageKeys";
import { isObject, readStoredJson } from "@/core/storedJson";

export type CursorType = "invisible" | "default" | "auto";

/** How the windows behave, stored as one JSON record under `customizable`. */
export interface WindowPreferences {
  appIcon: { isVisible: boolean };
  alwaysOnTop: { isEnabled: boolean };
  autostart: { isEnabled: boolean };
  cursor: { type: CursorType };
}

export function defaultWindowPreferences(): WindowPreferences {
  return {
    appIcon: { isVisible: true },
    alwaysOnTop: { isEnabled: false },
    autostart: { isEnabled: true },
    cursor: { type: "invisible" },
  };
}

/** The stored record as JSON text read: an object, or null for nothing stored or another shape. */
export function readStoredWindowPreferences(text: string | null) {
  return text ? readStoredJson(text, isObject) : null;
}

/**
 * The stored preferences, a missing member, or one that is no object, replaced by its whole default. The
 * fields inside a stored member are taken as they are. Never writes, not even to repair an unreadable record.
 */
export function getWindowPreferences(): WindowPreferences {
  const defaults = defaultWindowPreferences();
  try {
    const stored = readStoredWindowPreferences(localStorage.getItem(StorageKeys.CUSTOMIZABLE));
    if (!stored) return defaults;
    const member = <Name extends keyof WindowPreferences>(name: Name): WindowPreferences[Name] =>
      isObject(stored[name]) ? (stored[name] as unknown as WindowPreferences[Name]) : defaults[name];
    return {
      appIcon: member("appIcon"),
      alwaysOnTop: member("alwaysOnTop"),
      autostart: member("autostart"),
      cursor: member("cursor"),
    };
  } catch (error) {
    console.error("Failed to get customizable state:", error);
    return defaults;
  }
}

export function saveWindowPreferences(preferences: WindowPreferences): void {
  try {
    localStorage.setItem(StorageKeys.CUSTOMIZABLE, JSON.stringify(preferences));
  } catch (error) {
    console.error("Failed to save customizable state:", error);
  }
}

function updatePreference<Member extends keyof WindowPreferences>(
  member: Member,
  value: WindowPreferences[Member],
): WindowPreferences {
  const preferences = { ...getWindowPreferences(), [member]: value };
  saveWindowPreferences(preferences);
  return preferences;
}

export function updateAppIconPreference(isVisible: boolean): WindowPreferences {
  return updatePreference("appIcon", { isVisible });
}

export function updateAlwaysOnTopPreference(isEnabled: boolean): WindowPreferences {
  return updatePreference("alwaysOnTop", { isEnabled });
}

export function updateAutostartPreference(isEnabled: boolean): WindowPreferences {
  return updatePreference("autostart", { isEnabled });
}

export function updateCursorPreference(type: CursorType): WindowPreferences {
  return updatePreference("cursor", { type });
}
