import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";
import { isObject, readStoredJson } from "@/core/storedJson";

/** How the user wants answers: length preset, language, and whether answer views follow the growing text. */
export interface ResponseSettings {
  responseLength: string;
  language: string;
  autoScroll: boolean;
}

export const DEFAULT_RESPONSE_SETTINGS: Readonly<ResponseSettings> = {
  responseLength: "auto",
  language: "english",
  autoScroll: true,
};

export function getResponseSettings(): ResponseSettings {
  const stored = SafeStorage.getItem(StorageKeys.RESPONSE_SETTINGS);
  if (stored === null) return { ...DEFAULT_RESPONSE_SETTINGS };
  let record: Partial<Record<keyof ResponseSettings, unknown>>;
  try {
    record = readStoredJson(stored, isObject) ?? {};
  } catch (failure) {
    console.error("Failed to get response settings:", failure);
    return { ...DEFAULT_RESPONSE_SETTINGS };
  }
  const text = (value: unknown, fallback: string) =>
    typeof value === "string" && value !== "" ? value : fallback;
  return {
    responseLength: text(record.responseLength, DEFAULT_RESPONSE_SETTINGS.responseLength),
    language: text(record.language, DEFAULT_RESPONSE_SETTINGS.language),
    // A stored false is a choice, not a gap.
    autoScroll:
      typeof record.autoScroll === "boolean" ? record.autoScroll : DEFAULT_RESPONSE_SETTINGS.autoScroll,
  };
}

export function saveResponseSettings(settings: ResponseSettings): void {
  try {
    window.localStorage.setItem(StorageKeys.RESPONSE_SETTINGS, JSON.stringify(settings));
  } catch (failure) {
    console.error("Failed to save response settings:", failure);
  }
}

function updateResponseSettings(change: Partial<ResponseSettings>): ResponseSettings {
  const settings = { ...getResponseSettings(), ...change };
  saveResponseSettings(settings);
  return settings;
}

export function setResponseLength(responseLength: string): ResponseSettings {
  return updateResponseSettings({ responseLength });
}

export function setResponseLanguage(language: string): ResponseSettings {
  return updateResponseSettings({ language });
}

export function setAutoScroll(autoScroll: boolean): ResponseSettings {
  return updateResponseSettings({ autoScroll });
}
