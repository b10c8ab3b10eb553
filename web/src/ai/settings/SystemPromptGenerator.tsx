import { useState } from "react";
import { SparklesIcon } from "lucide-react";

import { createSystemPrompt } from "@/ai/settings/hostedCatalog";
import { Button } from "@/ui/Button";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { Textarea } from "@/ui/Textarea";

export interface SystemPromptGeneratorProps {
  onGenerate: (systemPrompt: string, promptName: string) => void;
}

/** "Generate with AI": the hosted service writes a prompt and a name for it from the user's description. */
export function SystemPromptGenerator({ onGenerate }: SystemPromptGeneratorProps) {
  const [open, setOpen] = useState(false);
  const [description, setDescription] = useState("");
  const [isGenerating, setIsGenerating] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const generate = async () => {
    if (!description.trim()) {
      setError("Please describe what you want");
      return;
    }
    setIsGenerating(true);
    setError(null);
    try {
      const result = await createSystemPrompt(description.trim());
      if (result?.system_prompt && result.prompt_name) {
        onGenerate(result.system_prompt, result.prompt_name);
        setOpen(false);
        setDescription("");
      }
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : "Failed to generate prompt");
      console.error("Error generating system prompt:", failure);
    } finally {
      setIsGenerating(false);
    }
  };

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant="outline" size="sm" aria-label="Generate with AI">
          <SparklesIcon />
          Generate with AI
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" side="bottom" className="flex w-96 flex-col gap-3">
        <div className="flex flex-col gap-1">
          <p className="text-sm font-medium">Generate a system prompt</p>
          <p className="text-xs text-muted-foreground">
            Describe the AI behavior you want, and we&apos;ll generate a prompt for you.
          </p>
        </div>
        <Textarea
          aria-label="Describe the prompt"
          placeholder="e.g., I want an AI that helps me with code reviews and focuses on best practices..."
          value={description}
          onChange={(event) => {
            setDescription(event.target.value);
            setError(null);
          }}
          className="max-h-40 min-h-24"
        />
        {error && <p className="text-xs text-destructive">{error}</p>}
        <Button
          className="w-full"
          disabled={!description.trim() || isGenerating}
          onClick={() => void generate()}
        >
          <SparklesIcon className={isGenerating ? "animate-pulse" : undefined} />
          {isGenerating ? "Generating..." : "Generate"}
        </Button>
      </PopoverContent>
    </Popover>
  );
}
