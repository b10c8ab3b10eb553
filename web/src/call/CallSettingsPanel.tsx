import { Settings } from "lucide-react";
import { memo, type ReactNode, useState } from "react";

import { DEFAULT_VAD_CONFIG, type VadConfig } from "@/call/callSettings";
import { DisclosureToggle, FoldingBox } from "@/call/Disclosure";
import { findSystemPromptTemplate, SystemPromptTemplates } from "@/call/systemPromptTemplates";
import {
  activePreset,
  fromThousandths,
  maxDurationMinutesText,
  minutesToSeconds,
  silenceSeconds,
  toThousandths,
  VadPresets,
} from "@/call/vadPresets";
import { Button } from "@/ui/Button";
import { Label } from "@/ui/Label";
import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/Select";
import { Slider } from "@/ui/Slider";
import { Switch } from "@/ui/Switch";
import { Textarea } from "@/ui/Textarea";

export interface CallSettingsPanelProps {
  vadConfig: VadConfig;
  /** Stores and sends the whole record; resolves with the host's refusal, or "" when it took the record. */
  onUpdateVadConfig: (config: VadConfig) => Promise<string>;
  useSystemPrompt: boolean;
  setUseSystemPrompt: (useSystemPrompt: boolean) => void;
  contextContent: string;
  setContextContent: (contextContent: string) => void;
}

function SectionHeading({ children }: { children: ReactNode }) {
  return <h4 className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{children}</h4>;
}

function SliderSetting({
  label,
  shown,
  help,
  ...slider
}: {
  label: string;
  shown: string;
  help?: string;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
}) {
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between text-xs">
        <Label className="text-xs">{label}</Label>
        <span className="font-mono text-muted-foreground">{shown}</span>
      </div>
      <Slider
        aria-label={label}
        value={[slider.value]}
        min={slider.min}
        max={slider.max}
        step={slider.step}
        onValueChange={([value]) => {
          if (value !== undefined) slider.onChange(value);
        }}
      />
      {help && <p className="text-[10px] text-muted-foreground">{help}</p>}
    </div>
  );
}

/** The call's voice-activity settings and its AI context, folded away until the user opens them. */
export const CallSettingsPanel = memo(function CallSettingsPanel({
  vadConfig,
  onUpdateVadConfig,
  useSystemPrompt,
  setUseSystemPrompt,
  contextContent,
  setContextContent,
}: CallSettingsPanelProps) {
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const [chosenTemplate, setChosenTemplate] = useState("");
  const [refusal, setRefusal] = useState("");
  const autoDetect = vadConfig.enabled;
  const preset = activePreset(vadConfig);

  const update = (changes: Partial<VadConfig>) => {
    void onUpdateVadConfig({ ...vadConfig, ...changes }).then(setRefusal);
  };

  const chooseTemplate = (id: string) => {
    const template = findSystemPromptTemplate(id);
    if (template) setContextContent(template.prompt);
    // Cleared at once so that choosing the same template again fills it again.
    setChosenTemplate("");
  };

  return (
    <FoldingBox slot="call-settings" icon={<Settings />} title="Settings">
      <div className="flex flex-col gap-4">
        {refusal && (
          <p role="alert" className="rounded-lg bg-red-500/10 px-2 py-1.5 text-xs text-red-500">
            {refusal}
          </p>
        )}

        <section className="flex flex-col gap-3">
          <SectionHeading>Recording</SectionHeading>
          {autoDetect ? (
            <div className="flex flex-col gap-2">
              <Label className="text-xs">Speech Sensitivity</Label>
              <div className="flex gap-1.5">
                {VadPresets.map((candidate) => (
                  <Button
                    key={candidate.key}
                    size="sm"
                    variant={candidate === preset ? "default" : "outline"}
                    aria-pressed={candidate === preset}
                    className="flex-1"
                    onClick={() =>
                      update({
                        sensitivity_rms: candidate.sensitivity_rms,
                        noise_gate_threshold: candidate.noise_gate_threshold,
                      })
                    }
                  >
                    {candidate.label}
                  </Button>
                ))}
              </div>
              <p className="text-[10px] text-muted-foreground">
                {preset ? preset.description : "Custom sensitivity values"}
              </p>
            </div>
          ) : (
            <SliderSetting
              label="Max Recording Duration"
              shown={maxDurationMinutesText(vadConfig.max_recording_duration_secs)}
              value={vadConfig.max_recording_duration_secs / 60}
              min={1}
              max={3}
              step={0.5}
              onChange={(minutes) => update({ max_recording_duration_secs: minutesToSeconds(minutes) })}
            />
          )}
        </section>

        <section className="flex flex-col gap-3">
          <SectionHeading>AI Context</SectionHeading>
          <div className="flex items-center justify-between gap-3">
            <div className="flex flex-col gap-1">
              <Label htmlFor="call-use-system-prompt" className="text-xs">
                Use System Prompt
              </Label>
              <span className="text-[10px] text-muted-foreground">
                {useSystemPrompt ? "Using default prompt from settings" : "Using custom context below"}
              </span>
            </div>
            <Switch
              id="call-use-system-prompt"
              checked={useSystemPrompt}
              onCheckedChange={setUseSystemPrompt}
            />
          </div>
          {!useSystemPrompt && (
            <>
              <Select value={chosenTemplate} onValueChange={chooseTemplate}>
                <SelectTrigger size="sm" className="w-fit text-xs" aria-label="Templates">
                  <SelectValue placeholder="Templates" />
                </SelectTrigger>
                <SelectContent>
                  <SelectGroup>
                    <SelectLabel>Quick-fill a template</SelectLabel>
                    {SystemPromptTemplates.map((template) => (
                      <SelectItem key={template.id} value={template.id}>
                        {template.name}
                      </SelectItem>
                    ))}
                  </SelectGroup>
                </SelectContent>
              </Select>
              <Textarea
                aria-label="Custom context"
                placeholder="Enter custom system prompt and context..."
                className="max-h-48 text-xs"
                value={contextContent}
                onChange={(event) => setContextContent(event.target.value)}
              />
            </>
          )}
        </section>

        <div className="flex flex-col gap-3">
          <DisclosureToggle open={advancedOpen} onToggle={() => setAdvancedOpen(!advancedOpen)}>
            Advanced Settings
          </DisclosureToggle>
          {advancedOpen && (
            <div className="flex flex-col gap-4">
              {autoDetect && (
                <>
                  <SliderSetting
                    label="Speech Sensitivity (Raw)"
                    shown={toThousandths(vadConfig.sensitivity_rms).toFixed(1)}
                    value={toThousandths(vadConfig.sensitivity_rms)}
                    min={1}
                    max={20}
                    step={0.5}
                    onChange={(value) => update({ sensitivity_rms: fromThousandths(value) })}
                  />
                  <SliderSetting
                    label="Silence Duration"
                    shown={`${silenceSeconds(vadConfig)}s`}
                    help="How long to wait after speech stops"
                    value={vadConfig.silence_chunks}
                    min={20}
                    max={180}
                    step={5}
                    onChange={(value) => update({ silence_chunks: Math.round(value) })}
                  />
                </>
              )}
              <SliderSetting
                label="Noise Gate"
                shown={toThousandths(vadConfig.noise_gate_threshold).toFixed(1)}
                help="Filters background noise"
                value={toThousandths(vadConfig.noise_gate_threshold)}
                min={0}
                max={10}
                step={0.1}
                onChange={(value) => update({ noise_gate_threshold: fromThousandths(value) })}
              />
              <Button
                variant="outline"
                size="sm"
                onClick={() => update({ ...DEFAULT_VAD_CONFIG, enabled: vadConfig.enabled })}
              >
                Reset to Defaults
              </Button>
            </div>
          )}
        </div>
      </div>
    </FoldingBox>
  );
});
