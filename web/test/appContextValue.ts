import type { AppContextValue } from "@/core/appContext";
import { DEFAULT_SCREENSHOT_CONFIG } from "@/core/screenshotConfig";
import { defaultWindowPreferences } from "@/core/windowPreferences";

const NOTHING_SELECTED = { provider: "", variables: {} };

/**
 * A window's application context as plain data, for views whose tests choose the providers, devices and
 * image support directly; the setters do nothing.
 */
export function appContextValue(changes: Partial<AppContextValue> = {}): AppContextValue {
  const ignore = () => {};
  const ignoreAsync = () => Promise.resolve();
  return {
    systemPrompt: "",
    setSystemPrompt: ignore,
    allAiProviders: [],
    customAiProviders: [],
    selectedAIProvider: NOTHING_SELECTED,
    onSetSelectedAIProvider: ignore,
    allSttProviders: [],
    customSttProviders: [],
    selectedSttProvider: NOTHING_SELECTED,
    onSetSelectedSttProvider: ignore,
    providerKeychainErrors: { AI: null, STT: null },
    screenshotConfiguration: DEFAULT_SCREENSHOT_CONFIG,
    setScreenshotConfiguration: ignore,
    customizable: defaultWindowPreferences(),
    toggleAppIconVisibility: ignoreAsync,
    toggleAlwaysOnTop: ignoreAsync,
    toggleAutostart: ignoreAsync,
    setCursorType: ignore,
    loadData: ignoreAsync,
    TalveroApiEnabled: false,
    setTalveroApiEnabled: ignoreAsync,
    selectedAudioDevices: { input: { id: "default", name: "" }, output: { id: "default", name: "" } },
    setSelectedAudioDevices: ignore,
    supportsImages: false,
    setSupportsImages: ignore,
    ...changes,
  };
}
