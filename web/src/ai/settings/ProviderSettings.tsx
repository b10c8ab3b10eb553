import { useMemo } from "react";
import { SendIcon, Trash2Icon } from "lucide-react";

import type { TemplateVariable } from "@/ai/curl/templateVariables";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { curlUrl, parsedOrNull } from "@/ai/settings/curlSummary";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { ProviderSelect } from "@/ui/ProviderSelect";
import { SectionHeader } from "@/ui/SectionHeader";
import { TextInput } from "@/ui/TextInput";

export type ProviderKind = "AI" | "STT";

const TEXTS: Record<ProviderKind, { title: string; description: string; placeholder: string }> = {
  AI: {
    title: "Select AI Provider",
    description: "Select your preferred AI service provider or custom providers to get started.",
    placeholder: "Choose your AI provider",
  },
  STT: {
    title: "Select STT Provider",
    description: "Select your preferred STT service provider or custom providers to get started.",
    placeholder: "Choose your STT provider",
  },
};

const API_KEY = "api_key";

export interface ProviderSettingsProps {
  kind: ProviderKind;
  providers: ProviderTemplate[];
  selected: SelectedProvider;
  onSelect: (selection: SelectedProvider) => void;
  variables: TemplateVariable[];
  /** Why the keychain refused the key, shown under it; null when it holds it. */
  keychainError?: string | null;
}

function optionLabel(provider: ProviderTemplate): string {
  return provider.isCustom ? (curlUrl(provider.curl) ?? "Custom Provider") : provider.id;
}

/** The provider choice of one kind, with its key and the values of its template's other variables. */
export function ProviderSettings({
  kind,
  providers,
  selected,
  onSelect,
  variables,
  keychainError = null,
}: ProviderSettingsProps) {
  const texts = TEXTS[kind];
  const provider = providers.find((entry) => entry.id === selected.provider);
  const curl = provider?.curl;
  // Read again only when another template is chosen, not on every key stroke in its fields.
  const parsed = useMemo(() => (curl === undefined ? null : parsedOrNull(curl)), [curl]);
  const providerName = provider?.isCustom ? "Custom Provider" : selected.provider;
  const apiKey = selected.variables[API_KEY] ?? "";

  const setVariable = (key: string, value: string) =>
    onSelect({ ...selected, variables: { ...selected.variables, [key]: value } });

  return (
    <div className="flex flex-col gap-4">
      <SectionHeader title={texts.title} description={texts.description} />
      <ProviderSelect
        selected={selected.provider}
        onChange={(id) => onSelect({ provider: id, variables: {} })}
        options={providers.map((entry) => ({
          label: optionLabel(entry),
          value: entry.id,
          isCustom: entry.isCustom === true,
        }))}
        placeholder={texts.placeholder}
      />
      {provider && (
        <SectionHeader
          title={`Method: ${parsed?.method ?? "Invalid"}, Endpoint: ${parsed?.url ?? "Invalid"}`}
          description="If you want to use different url or method, you can always create a custom provider."
        />
      )}
      {variables.some((variable) => variable.key === API_KEY) && (
        <div className="flex flex-col gap-2">
          <SectionHeader
            title="API Key"
            description={`Enter your ${providerName} API key to authenticate and access ${kind} models. Your key is stored locally and never shared.`}
          />
          <div className="flex items-center gap-2">
            <Input
              type="password"
              aria-label={`${kind} API Key`}
              placeholder="**********"
              value={apiKey}
              onChange={(event) => setVariable(API_KEY, event.target.value)}
              className="h-11"
            />
            {apiKey.trim() === "" ? (
              <Button
                size="icon"
                className="size-11"
                disabled
                title="Submit API Key"
                aria-label="Submit API Key"
              >
                <SendIcon />
              </Button>
            ) : (
              <Button
                size="icon"
                variant="destructive"
                className="size-11"
                title="Remove API Key"
                aria-label="Remove API Key"
                onClick={() => setVariable(API_KEY, "")}
              >
                <Trash2Icon />
              </Button>
            )}
          </div>
          {keychainError !== null && (
            <p role="alert" className="text-xs text-destructive">
              {keychainError}
            </p>
          )}
          <p className="text-xs text-muted-foreground">
            This field keeps the key in the system keychain. A key typed straight into a custom
            provider&apos;s curl command stays in that command, in the app&apos;s local settings.
          </p>
        </div>
      )}
      {variables
        .filter((variable) => variable.key !== API_KEY)
        .map((variable) => {
          const spaced = variable.key.replaceAll("_", " ");
          return (
            <div key={variable.key} className="flex flex-col gap-2">
              <SectionHeader
                title={variable.value}
                description={`add your preferred ${spaced} for ${providerName}`}
              />
              <TextInput
                placeholder={`Enter ${providerName} ${spaced || "value"}`}
                value={selected.variables[variable.key] ?? ""}
                onChange={(value) => setVariable(variable.key, value)}
              />
            </div>
          );
        })}
    </div>
  );
}
