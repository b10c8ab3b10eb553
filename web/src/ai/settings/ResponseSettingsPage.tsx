import { useState } from "react";
import { CheckIcon } from "lucide-react";

import { ResponseLanguages } from "@/ai/chat/responseLanguages";
import { ResponseLengthPresets } from "@/ai/chat/responseLengthPresets";
import {
  getResponseSettings,
  setAutoScroll,
  setResponseLanguage,
  setResponseLength,
} from "@/ai/chat/responseSettings";
import { PageLayout } from "@/dashboard/PageLayout";
import { PageSection } from "@/dashboard/PageSection";
import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";
import { ProviderSelect } from "@/ui/ProviderSelect";
import { Switch } from "@/ui/Switch";

const LANGUAGE_OPTIONS = ResponseLanguages.map((language) => ({
  label: `${language.flag} ${language.name}`,
  value: language.id,
}));

function ResponseLengthSection() {
  const [selected, setSelected] = useState(() => getResponseSettings().responseLength);
  return (
    <PageSection
      title="Response Length"
      description="Control how detailed the AI responses should be. Changes apply to all new conversations and will influence how the AI structures responses"
    >
      <div role="radiogroup" aria-label="Response Length" className="grid grid-cols-1 gap-3 md:grid-cols-3">
        {ResponseLengthPresets.map((preset) => {
          const checked = preset.id === selected;
          return (
            <Card
              key={preset.id}
              role="radio"
              aria-checked={checked}
              tabIndex={0}
              onClick={() => setSelected(setResponseLength(preset.id).responseLength)}
              onKeyDown={(event) => {
                if (event.key === "Enter" || event.key === " ") {
                  event.preventDefault();
                  setSelected(setResponseLength(preset.id).responseLength);
                }
              }}
              className={cn(
                "cursor-pointer gap-1 px-4 py-4 transition-colors hover:border-primary/50",
                checked && "border-primary ring-1 ring-primary",
              )}
            >
              <div className="flex items-center justify-between">
                <p className="text-sm font-semibold">{preset.title}</p>
                {checked && <CheckIcon className="size-4 text-primary" />}
              </div>
              <p className="text-xs text-muted-foreground">{preset.description}</p>
            </Card>
          );
        })}
      </div>
    </PageSection>
  );
}

function ResponseLanguageSection() {
  const [selected, setSelected] = useState(() => getResponseSettings().language);
  return (
    <PageSection
      title="Response Language"
      description="Select the language for AI responses. Setting applies globally to all providers and conversations. Language support may vary depending on your selected LLM provider"
    >
      <ProviderSelect
        selected={selected}
        onChange={(language) => setSelected(setResponseLanguage(language).language)}
        options={LANGUAGE_OPTIONS}
        placeholder="Select a language"
      />
    </PageSection>
  );
}

function AutoScrollSection() {
  const [enabled, setEnabled] = useState(() => getResponseSettings().autoScroll);
  const toggleLabel = `Toggle to ${enabled ? "disable" : "enable"} auto-scroll`;
  return (
    <PageSection
      title="Auto-Scroll Behavior"
      description="Control whether responses automatically scroll to the bottom. This setting applies immediately and controls whether responses automatically scroll to the latest content as it streams"
    >
      <div className="flex items-center justify-between gap-4 rounded-xl border border-input/50 p-4">
        <div className="flex flex-col gap-1">
          <p className="text-sm font-medium">{enabled ? "Auto-Scroll Enabled" : "Auto-Scroll Disabled"}</p>
          <p className="text-xs text-muted-foreground">
            {enabled
              ? "Responses will automatically scroll to the bottom as they arrive"
              : "Responses will stay at your current scroll position"}
          </p>
        </div>
        <Switch
          checked={enabled}
          title={toggleLabel}
          aria-label={toggleLabel}
          onCheckedChange={(checked) => setEnabled(setAutoScroll(checked).autoScroll)}
        />
      </div>
    </PageSection>
  );
}

/** How answers are shaped: length, language and auto-scroll, each stored the moment it changes. */
export function ResponseSettingsPage() {
  return (
    <PageLayout title="Response Settings" description="Customize how AI generates and displays responses">
      <ResponseLengthSection />
      <ResponseLanguageSection />
      <AutoScrollSection />
    </PageLayout>
  );
}
