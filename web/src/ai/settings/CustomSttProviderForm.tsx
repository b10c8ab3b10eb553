import { useId } from "react";
import { PlusIcon } from "lucide-react";

import { SttProviderCatalog } from "@/ai/providers/sttProviderCatalog";
import type { CustomSttProviderFormState } from "@/ai/settings/useCustomSttProviderForm";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";
import { Label } from "@/ui/Label";
import { ProviderSelect } from "@/ui/ProviderSelect";
import { SectionHeader } from "@/ui/SectionHeader";
import { Switch } from "@/ui/Switch";
import { Textarea } from "@/ui/Textarea";
import { TextInput } from "@/ui/TextInput";

const WHISPER_TEMPLATE = SttProviderCatalog.find((provider) => provider.id === "openai-whisper")?.curl ?? "";
const AUTO_FILL_OPTIONS = SttProviderCatalog.map((provider) => ({ label: provider.id, value: provider.id }));

const Code = ({ children }: { children: string }) => (
  <code className="rounded bg-muted px-1 py-0.5 font-mono text-[11px]">{children}</code>
);

function CurlHelp() {
  return (
    <div className="flex flex-col gap-2 rounded-xl border border-input/50 bg-muted/30 p-3 text-xs">
      <p className="font-medium">
        💡 Important: You can add custom variables or directly include your API keys/values
      </p>
      <p className="text-muted-foreground">
        No need to enter variables separately when selecting the provider - you can embed them directly in the
        curl command (e.g., replace YOUR_API_KEY with your actual key or use <Code>{"{{MODEL}}"}</Code> for
        model name).
      </p>
      <p className="font-medium">⚠️ Required Variables for STT Providers:</p>
      <p className="text-muted-foreground">
        <Code>{"{{AUDIO}}"}</Code> → REQUIRED: Base64 encoded audio data or audio file as wav file if you are
        using multipart/form-data (using -F or --form)
      </p>
      <p className="text-muted-foreground">
        <strong>Quick Setup:</strong> Replace <Code>YOUR_API_KEY</Code> with your actual API key directly in
        the curl command.
      </p>
      <p className="text-muted-foreground">
        <strong>Custom Variables:</strong> You can add your own variables using the same{" "}
        <Code>{"{{VARIABLE_NAME}}"}</Code> format and they&apos;ll be available for configuration when you
        select this provider.
      </p>
      <p className="text-muted-foreground">
        💡 Tip: The <Code>{"{{AUDIO}}"}</Code> variable is essential for STT functionality - make sure
        it&apos;s properly included in your curl command.
      </p>
    </div>
  );
}

/** Adds a speech provider of the user's own, or changes one: a curl template and where its answer lies. */
export function CustomSttProviderForm({ state }: { state: CustomSttProviderFormState }) {
  const curlId = useId();
  const streamingId = useId();
  const { formData, setFormData, errors, editingProvider } = state;

  if (!state.showForm) {
    return (
      <Button variant="outline" className="w-full" onClick={state.openForm}>
        <PlusIcon />
        Add Custom STT Provider
      </Button>
    );
  }

  const saveLabel = errors.curl
    ? "Invalid cURL, try again"
    : `${editingProvider !== null ? "Update" : "Save"} Provider`;

  return (
    <Card className="gap-4 px-6">
      <SectionHeader
        title={editingProvider !== null ? "Edit STT Provider" : "Add Custom STT Provider"}
        description="Create a custom STT provider to use with your STT-powered applications."
        rightSlot={
          <div className="w-40">
            <ProviderSelect
              selected=""
              onChange={(id) => {
                const template = SttProviderCatalog.find((provider) => provider.id === id);
                if (template) state.autoFill(template);
              }}
              options={AUTO_FILL_OPTIONS}
              placeholder="Auto-fill"
            />
          </div>
        }
      />
      <div className="flex flex-col gap-2">
        <SectionHeader title="Curl Command *" description="The curl command to use with the STT provider." />
        <Textarea
          id={curlId}
          aria-label="Curl Command"
          aria-invalid={errors.curl ? true : undefined}
          placeholder={WHISPER_TEMPLATE}
          value={formData.curl}
          onChange={(event) => setFormData({ ...formData, curl: event.target.value })}
          className={cn("min-h-40 font-mono text-xs", errors.curl && "border-destructive")}
        />
        {errors.curl && <p className="text-xs text-destructive">{errors.curl}</p>}
        <CurlHelp />
      </div>
      <div className="flex flex-col gap-2">
        <SectionHeader
          title="Streaming"
          description="streaming is used to stream the response from the AI provider."
          rightSlot={<Switch id={streamingId} aria-label="Streaming" checked={formData.streaming} disabled />}
        />
        <Label htmlFor={streamingId} className="text-xs font-normal text-muted-foreground">
          Streaming is not supported for STT providers. it will be fixed in the future.
        </Label>
      </div>
      <div className="flex flex-col gap-2">
        <SectionHeader
          title="Response Content Path *"
          description="The path to extract content from the API response."
        />
        <TextInput
          placeholder="text"
          value={formData.responseContentPath}
          onChange={(responseContentPath) => setFormData({ ...formData, responseContentPath })}
          error={errors.responseContentPath}
          notes="The path to extract content from the API response. Examples: text, transcript, results[0].alternatives[0].transcript"
        />
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={() => state.setShowForm(false)}>
          Cancel
        </Button>
        <Button
          variant={errors.curl ? "destructive" : "default"}
          disabled={!formData.curl.trim()}
          onClick={() => void state.save()}
        >
          {saveLabel}
        </Button>
      </div>
    </Card>
  );
}
