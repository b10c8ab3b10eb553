import { createContext } from "react";

import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import type { ScreenshotConfig } from "@/core/screenshotConfig";
import type { SelectedAudioDevices } from "@/core/selectedAudioDevices";
import type { CursorType, WindowPreferences } from "@/core/windowPreferences";

/** One window's application-wide state; the windows keep in step through the shared local storage. */
export interface AppContextValue {
  systemPrompt: string;
  setSystemPrompt: (prompt: string) => void;

  /** The built-in chat providers followed by the user's own. */
  allAiProviders: ProviderTemplate[];
  customAiProviders: ProviderTemplate[];
  selectedAIProvider: SelectedProvider;
  onSetSelectedAIProvider: (selection: SelectedProvider) => void;

  /** Why the keychain last refused a selection's secret (its API key), by kind; null once it took them. */
  providerKeychainErrors: Record<"AI" | "STT", string | null>;

  /** The built-in speech-to-text providers followed by the user's own. */
  allSttProviders: ProviderTemplate[];
  customSttProviders: ProviderTemplate[];
  selectedSttProvider: SelectedProvider;
  onSetSelectedSttProvider: (selection: SelectedProvider) => void;

  screenshotConfiguration: ScreenshotConfig;
  /** In memory only; the caller stores the configuration itself. */
  setScreenshotConfiguration: (configuration: ScreenshotConfig) => void;

  customizable: WindowPreferences;
  toggleAppIconVisibility: (visible: boolean) => Promise<void>;
  toggleAlwaysOnTop: (enabled: boolean) => Promise<void>;
  toggleAutostart: (enabled: boolean) => Promise<void>;
  setCursorType: (type: CursorType) => void;

  /** Reads the stored settings into the context again. */
  loadData: () => Promise<void>;

  /** Requests go to the hosted AI service rather than the selected providers. */
  TalveroApiEnabled: boolean;
  setTalveroApiEnabled: (enabled: boolean) => Promise<void>;

  selectedAudioDevices: SelectedAudioDevices;
  /** In memory only; the device settings store the choice themselves. */
  setSelectedAudioDevices: (devices: SelectedAudioDevices) => void;

  /** Whether the chosen chat model takes images. */
  supportsImages: boolean;
  setSupportsImages: (supported: boolean) => void;
}

export const AppContext = createContext<AppContextValue | null>(null);
