import { useState } from "react";

import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";

export type ScreenshotMode = "manual" | "auto";

export interface ScreenshotConfig {
  mode: ScreenshotMode;
  autoPrompt: string;
  enabled: boolean;
}

export interface SelectedProvider {
  provider: string;
  variables: Record<string, string>;
}

export interface ProviderTemplateLike {
  id: string;
  curl: string;
}

/** One placeholder of a provider's template: `key` the name in lower case, `value` the name as written. */
export interface TemplateVariable {
  key: string;
  value: string;
}

/** Names the placeholders of a template that the user fills in, leaving out the ones the app fills itself. */
export type TemplateVariableExtractor = (template: string) => TemplateVariable[];

/** What the hook takes from the application context and hands on unchanged. */
export interface SettingsSource {
  screenshotConfiguration: ScreenshotConfig;
  setScreenshotConfiguration: (configuration: ScreenshotConfig) => void;
  allAiProviders: readonly ProviderTemplateLike[];
  allSttProviders: readonly ProviderTemplateLike[];
  selectedAIProvider: SelectedProvider;
  selectedSttProvider: SelectedProvider;
  onSetSelectedAIProvider: (selection: SelectedProvider) => void;
  onSetSelectedSttProvider: (selection: SelectedProvider) => void;
}

export type Settings<Source extends SettingsSource> = Pick<Source, keyof SettingsSource> & {
  handleScreenshotModeChange: (mode: ScreenshotMode) => void;
  handleScreenshotPromptChange: (autoPrompt: string) => void;
  handleScreenshotEnabledChange: (enabled: boolean) => void;
  variables: TemplateVariable[];
  sttVariables: TemplateVariable[];
};

/**
 * The settings shared by the provider page and the screenshot page: the application context's provider and
 * screenshot members, setters for single screenshot members, and the variables of the selected templates.
 */
export function useSettings<Source extends SettingsSource>(
  app: Source,
  extractVariables: TemplateVariableExtractor,
): Settings<Source> {
  const variables = useSelectedTemplateVariables(
    app.selectedAIProvider.provider,
    app.allAiProviders,
    extractVariables,
  );
  const sttVariables = useSelectedTemplateVariables(
    app.selectedSttProvider.provider,
    app.allSttProviders,
    extractVariables,
  );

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
  providers: readonly ProviderTemplateLike[],
  extractVariables: TemplateVariableExtractor,
): TemplateVariable[] {
  const [state, setState] = useState<{ id: string; variables: TemplateVariable[] }>({
    id: "",
    variables: [],
  });
  if (selectedId !== state.id) {
    const provider = selectedId ? providers.find((entry) => entry.id === selectedId) : undefined;
    setState({ id: selectedId, variables: provider ? extractVariables(provider.curl) : state.variables });
  }
  return state.variables;
}
