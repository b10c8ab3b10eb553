import { useState } from "react";

import { extractTemplateVariables, type TemplateVariable } from "@/ai/curl/templateVariables";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import type { AppContextValue } from "@/core/appContext";
import { SafeStorage } from "@/core/safeStorage";
import type { ScreenshotConfig, ScreenshotMode } from "@/core/screenshotConfig";
import { StorageKeys } from "@/core/storageKeys";
import { useApp } from "@/core/useApp";

/** The application context's members that the settings pages use as they are. */
type SharedMembers =
  | "screenshotConfiguration"
  | "setScreenshotConfiguration"
  | "allAiProviders"
  | "allSttProviders"
  | "selectedAIProvider"
  | "selectedSttProvider"
  | "onSetSelectedAIProvider"
  | "onSetSelectedSttProvider"
  | "providerKeychainErrors";

export type Settings = Pick<AppContextValue, SharedMembers> & {
  handleScreenshotModeChange: (mode: ScreenshotMode) => void;
  handleScreenshotPromptChange: (autoPrompt: string) => void;
  handleScreenshotEnabledChange: (enabled: boolean) => void;
  /** The user variables of the selected chat provider's template. */
  variables: TemplateVariable[];
  /** The user variables of the selected speech-to-text provider's template. */
  sttVariables: TemplateVariable[];
};

/**
 * The settings shared by the provider page and the screenshot page: the application context's provider and
 * screenshot members, setters for single screenshot members, and the variables of the selected templates.
 */
export function useSettings(): Settings {
  const app = useApp();
  const variables = useSelectedTemplateVariables(app.selectedAIProvider.provider, app.allAiProviders);
  const sttVariables = useSelectedTemplateVariables(app.selectedSttProvider.provider, app.allSttProviders);

  const changeScreenshot = (change: Partial<ScreenshotConfig>) => {
    const configuration = { ...app.screenshotConfiguration, ...change };
    app.setScreenshotConfiguration(configuration);
    SafeStorage.setItem(StorageKeys.SCREENSHOT_CONFIG, JSON.stringify(configuration));
  };

  return {
    screenshotConfiguration: app.screenshotConfiguration,
    setScreenshotConfiguration: app.setScreenshotConfiguration,
    allAiProviders: app.allAiProviders,
    allSttProviders: app.allSttProviders,
    selectedAIProvider: app.selectedAIProvider,
    selectedSttProvider: app.selectedSttProvider,
    onSetSelectedAIProvider: app.onSetSelectedAIProvider,
    onSetSelectedSttProvider: app.onSetSelectedSttProvider,
    providerKeychainErrors: app.providerKeychainErrors,
    handleScreenshotModeChange: (mode) => changeScreenshot({ mode }),
    handleScreenshotPromptChange: (autoPrompt) => changeScreenshot({ autoPrompt }),
    handleScreenshotEnabledChange: (enabled) => changeScreenshot({ enabled }),
    variables,
    sttVariables,
  };
}

/**
 * Recomputed only when the selected id changes. An empty id, or one not (yet) in the list, keeps the list
 * shown so far, so a form does not lose its fields while the providers are still loading.
 */
function useSelectedTemplateVariables(
  selectedId: string,
  providers: readonly ProviderTemplate[],
): TemplateVariable[] {
  const [state, setState] = useState<{ id: string; variables: TemplateVariable[] }>({
    id: "",
    variables: [],
  });
  if (selectedId !== state.id) {
    const provider = selectedId ? providers.find((entry) => entry.id === selectedId) : undefined;
    setState({
      id: selectedId,
      variables: provider ? extractTemplateVariables(provider.curl) : state.variables,
    });
  }
  return state.variables;
}
