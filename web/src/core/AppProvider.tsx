import { type ReactNode, useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from "react";

import { DefaultSalesCoachPrompt } from "@/ai/chat/salesPrompts";
import { AiProviderCatalog } from "@/ai/providers/aiProviderCatalog";
import { readCustomProviders } from "@/ai/providers/customProviders";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { SttProviderCatalog } from "@/ai/providers/sttProviderCatalog";
import { AppContext, type AppContextValue } from "@/core/appContext";
import { applyCursorType } from "@/core/cursorType";
import { hostedModelSupportsImages, providerSupportsImages } from "@/core/imageSupport";
import {
  createProviderSelectionStore,
  EMPTY_SELECTION,
  type SelectionKind,
} from "@/core/providerSelectionStore";
import { SafeStorage } from "@/core/safeStorage";
import { DEFAULT_SCREENSHOT_CONFIG, parseScreenshotConfig } from "@/core/screenshotConfig";
import { NO_SELECTED_AUDIO_DEVICES, parseSelectedAudioDevices } from "@/core/selectedAudioDevices";
import { StorageKeys } from "@/core/storageKeys";
import { useAppStart } from "@/core/useAppStart";
import {
  type CursorType,
  defaultWindowPreferences,
  getWindowPreferences,
  readStoredWindowPreferences,
  saveWindowPreferences,
  updateAlwaysOnTopPreference,
  updateAppIconPreference,
  updateAutostartPreference,
  updateCursorPreference,
  type WindowPreferences,
} from "@/core/windowPreferences";
import * as autostart from "@/platform/autostart";
import { invoke } from "@/platform/invoke";

/** The keys whose change in another window makes this one read its stored settings again. */
const RELOAD_KEYS = new Set<string>([
  StorageKeys.CUSTOM_AI_PROVIDERS,
  StorageKeys.SELECTED_AI_PROVIDER,
  StorageKeys.CUSTOM_SPEECH_PROVIDERS,
  StorageKeys.SELECTED_STT_PROVIDER,
  StorageKeys.SYSTEM_PROMPT,
  StorageKeys.SCREENSHOT_CONFIG,
  StorageKeys.CUSTOMIZABLE,
  StorageKeys.SELECTED_AUDIO_DEVICES,
]);

// The one record that stands for "nothing stored": setting it again is no change, so the window preferences
// are applied to the host again only when a stored record is read.
const UNSTORED_PREFERENCES = defaultWindowPreferences();

function initialAudioDevices() {
  try {
    return parseSelectedAudioDevices(SafeStorage.getItem(StorageKeys.SELECTED_AUDIO_DEVICES));
  } catch {
    return null;
  }
}

/** Reads and writes the stored settings of one window and applies them to the host. */
export function AppProvider({ children }: { children: ReactNode }) {
  const [systemPrompt, setSystemPrompt] = useState(DefaultSalesCoachPrompt);
  const [customAiProviders, setCustomAiProviders] = useState<ProviderTemplate[]>([]);
  const [customSttProviders, setCustomSttProviders] = useState<ProviderTemplate[]>([]);
  const [selectedAIProvider, setSelectedAIProvider] = useState<SelectedProvider>(EMPTY_SELECTION);
  const [selectedSttProvider, setSelectedSttProvider] = useState<SelectedProvider>(EMPTY_SELECTION);
  const [screenshotConfiguration, setScreenshotConfiguration] = useState(DEFAULT_SCREENSHOT_CONFIG);
  const [customizable, setCustomizable] = useState<WindowPreferences>(UNSTORED_PREFERENCES);
  const [TalveroApiEnabled, setApiEnabledFlag] = useState(
    () => SafeStorage.getItem(StorageKeys.Talvero_API_ENABLED) === "true",
  );
  const [selectedAudioDevices, setSelectedAudioDevices] = useState(
    () => initialAudioDevices() ?? NO_SELECTED_AUDIO_DEVICES,
  );
  const [supportsImages, setSupportsImagesFlag] = useState(
    () => (SafeStorage.getItem(StorageKeys.SUPPORTS_IMAGES) ?? "true") === "true",
  );

  const allAiProviders = useMemo(() => [...AiProviderCatalog, ...customAiProviders], [customAiProviders]);
  const allSttProviders = useMemo(() => [...SttProviderCatalog, ...customSttProviders], [customSttProviders]);

  const [selectionStore] = useState(createProviderSelectionStore);
  // Counts the changes of each selection: a stored selection that arrives after a newer change is dropped.
  const selectionChanges = useRef<Record<SelectionKind, number>>({ AI: 0, STT: 0 });

  const setSupportsImages = useCallback((supported: boolean) => {
    setSupportsImagesFlag(supported);
    SafeStorage.setItem(StorageKeys.SUPPORTS_IMAGES, String(supported));
  }, []);

  const loadData = useCallback(async () => {
    const screenshot = SafeStorage.getItem(StorageKeys.SCREENSHOT_CONFIG);
    if (screenshot !== null) {
      try {
        setScreenshotConfiguration(parseScreenshotConfig(screenshot));
      } catch (error) {
        console.warn("Failed to parse screenshot configuration", error);
      }
    }
    setCustomAiProviders(readCustomProviders(SafeStorage.getItem(StorageKeys.CUSTOM_AI_PROVIDERS), "AI"));
    setCustomSttProviders(
      readCustomProviders(SafeStorage.getItem(StorageKeys.CUSTOM_SPEECH_PROVIDERS), "STT"),
    );

    const selections = (
      [
        ["AI", setSelectedAIProvider],
        ["STT", setSelectedSttProvider],
      ] as const
    ).map(async ([kind, setSelection]) => {
      const change = ++selectionChanges.current[kind];
      const selection = await selectionStore.load(kind);
      if (selection && selectionChanges.current[kind] === change) setSelection(selection);
    });

    const storedPreferences = SafeStorage.getItem(StorageKeys.CUSTOMIZABLE);
    const preferences = storedPreferences === null ? UNSTORED_PREFERENCES : getWindowPreferences();
    setCustomizable(preferences);
    applyCursorType(preferences.cursor.type || "invisible");
    if (storedPreferences === null) {
      saveWindowPreferences(preferences);
    } else {
      try {
        if (!readStoredWindowPreferences(storedPreferences)?.autostart) {
          saveWindowPreferences(preferences);
          applyCursorType(preferences.cursor.type || "invisible");
        }
      } catch (error) {
        console.debug("Failed to check customizable state schema:", error);
      }
    }

    const apiEnabled = SafeStorage.getItem(StorageKeys.Talvero_API_ENABLED);
    if (apiEnabled !== null) setApiEnabledFlag(apiEnabled === "true");

    const devices = SafeStorage.getItem(StorageKeys.SELECTED_AUDIO_DEVICES);
    if (devices !== null) {
      try {
        const selected = parseSelectedAudioDevices(devices);
        if (selected) setSelectedAudioDevices(selected);
      } catch (error) {
        console.warn("Failed to parse selected audio devices", error);
      }
    }

    await Promise.all(selections);
  }, [selectionStore]);

  useAppStart(loadData, customizable);

  // Another window's change reaches this one only here; the writer has changed its own state already.
  useEffect(() => {
    const follow = (event: StorageEvent) => {
      if (event.key === StorageKeys.SUPPORTS_IMAGES) {
        if (event.newValue !== null) setSupportsImagesFlag(event.newValue === "true");
      } else if (event.key !== null && RELOAD_KEYS.has(event.key)) {
        void loadData();
      }
    };
    window.addEventListener("storage", follow);
    return () => window.removeEventListener("storage", follow);
  }, [loadData]);

  // Applied when the hosted switch or the chosen chat provider changes, not when the lists merely reload.
  const applyImageSupportRule = useEffectEvent((isCurrent: () => boolean) => {
    if (!TalveroApiEnabled) {
      setSupportsImages(providerSupportsImages(allAiProviders, selectedAIProvider.provider));
      return;
    }
    hostedModelSupportsImages().then(
      (supported) => isCurrent() && setSupportsImages(supported),
      () => isCurrent() && setSupportsImages(false),
    );
  });
  useEffect(() => {
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- stored, and set by callers and other windows too
    applyImageSupportRule(() => current);
    return () => {
      current = false;
    };
  }, [TalveroApiEnabled, selectedAIProvider.provider]);

  // An empty selection is never stored, so clearing it in memory leaves the stored choice for the next load.
  const [providerKeychainErrors, setProviderKeychainErrors] = useState<Record<SelectionKind, string | null>>({
    AI: null,
    STT: null,
  });
  const storeSelection = useEffectEvent((kind: SelectionKind, selection: SelectedProvider) => {
    void selectionStore
      .store(kind, selection)
      .then((refusal) => setProviderKeychainErrors((errors) => ({ ...errors, [kind]: refusal })));
  });
  useEffect(() => {
    if (selectedAIProvider.provider) storeSelection("AI", selectedAIProvider);
  }, [selectedAIProvider]);
  useEffect(() => {
    if (selectedSttProvider.provider) storeSelection("STT", selectedSttProvider);
  }, [selectedSttProvider]);

  const onSetSelectedAIProvider = ({ provider, variables }: SelectedProvider) => {
    if (provider && !allAiProviders.some((template) => template.id === provider)) {
      console.warn(`Invalid AI provider ID: ${provider}`);
      return;
    }
    if (!TalveroApiEnabled) setSupportsImages(providerSupportsImages(allAiProviders, provider));
    selectionChanges.current.AI++;
    setSelectedAIProvider((previous) => ({ ...previous, provider, variables }));
  };

  const onSetSelectedSttProvider = ({ provider, variables }: SelectedProvider) => {
    if (provider && !allSttProviders.some((template) => template.id === provider)) {
      console.warn(`Invalid STT provider ID: ${provider}`);
      return;
    }
    selectionChanges.current.STT++;
    setSelectedSttProvider((previous) => ({ ...previous, provider, variables }));
  };

  const setTalveroApiEnabled = async (enabled: boolean) => {
    setApiEnabledFlag(enabled);
    SafeStorage.setItem(StorageKeys.Talvero_API_ENABLED, String(enabled));
    if (enabled) {
      try {
        setSupportsImages(await hostedModelSupportsImages());
      } catch (error) {
        console.debug("Failed to check Talvero model image support:", error);
        setSupportsImages(false);
      }
    } else {
      setSupportsImages(providerSupportsImages(allAiProviders, selectedAIProvider.provider));
    }
    await loadData();
  };

  /** Stores a preference, then applies it to the host; the stored value stays when the host call fails. */
  const applyPreference = async (
    preferences: WindowPreferences,
    command: string,
    args: Record<string, boolean>,
    failure: string,
  ) => {
    setCustomizable(preferences);
    try {
      await invoke(command, args);
      await loadData();
    } catch (error) {
      console.error(failure, error);
    }
  };

  const toggleAutostart = async (enabled: boolean) => {
    setCustomizable(updateAutostartPreference(enabled));
    try {
      await (enabled ? autostart.enable() : autostart.disable());
      await loadData();
    } catch (error) {
      console.error("Failed to toggle autostart:", error);
      // Launch at login did not change, so neither does the preference.
      setCustomizable(updateAutostartPreference(!enabled));
    }
  };

  const setCursorType = (type: CursorType) => {
    setCustomizable((previous) => ({ ...previous, cursor: { type } }));
    applyCursorType(type);
    updateCursorPreference(type);
    void loadData();
  };

  const value: AppContextValue = {
    systemPrompt,
    setSystemPrompt,
    allAiProviders,
    customAiProviders,
    selectedAIProvider,
    onSetSelectedAIProvider,
    providerKeychainErrors,
    allSttProviders,
    customSttProviders,
    selectedSttProvider,
    onSetSelectedSttProvider,
    screenshotConfiguration,
    setScreenshotConfiguration,
    customizable,
    toggleAppIconVisibility: (visible) =>
      applyPreference(
        updateAppIconPreference(visible),
        "set_app_icon_visibility",
        { visible },
        "Failed to toggle app icon visibility:",
      ),
    toggleAlwaysOnTop: (enabled) =>
      applyPreference(
        updateAlwaysOnTopPreference(enabled),
        "set_always_on_top",
        { enabled },
        "Failed to toggle always on top:",
      ),
    toggleAutostart,
    setCursorType,
    loadData,
    TalveroApiEnabled,
    setTalveroApiEnabled,
    selectedAudioDevices,
    setSelectedAudioDevices,
    supportsImages,
    setSupportsImages,
  };

  return <AppContext value={value}>{children}</AppContext>;
}
