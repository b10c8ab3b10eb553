import { useEffect, useState } from "react";
import { ChevronsUpDownIcon } from "lucide-react";

import {
  fetchModels,
  type Model,
  parseSelectedModel,
  readSelectedModelText,
  saveSelectedModelText,
  takesImages,
} from "@/ai/settings/hostedCatalog";
import { providerNames } from "@/ai/settings/usageFigures";
import { useApp } from "@/core/useApp";
import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";
import { Command, CommandEmpty, CommandGroup, CommandInput, CommandItem, CommandList } from "@/ui/Command";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { SectionHeader } from "@/ui/SectionHeader";

function pickerTitle(loading: boolean, count: number): string {
  if (loading) return "Loading Models...";
  return `Talvero supports ${count} model${count === 1 ? "" : "s"}`;
}

function pickerDescription(loading: boolean, models: Model[]): string {
  if (loading) return "Fetching the list of supported models...";
  const names = providerNames(models);
  return names
    ? `Access top models from providers like ${names}. and select smaller models for faster responses.`
    : "Explore all the models Talvero supports.";
}

async function storedModel(): Promise<Model | null> {
  let text: string | null;
  try {
    text = await readSelectedModelText();
  } catch {
    return null;
  }
  if (!text) return null;
  try {
    return parseSelectedModel(text);
  } catch (failure) {
    console.error("Failed to parse stored model:", failure);
    return null;
  }
}

/** The hosted model to answer with, chosen from the service's list and kept in the credential file. */
export function HostedModelPicker() {
  const { TalveroApiEnabled, setSupportsImages } = useApp();
  const [models, setModels] = useState<Model[]>([]);
  const [loading, setLoading] = useState(false);
  const [selected, setSelected] = useState<Model | null>(null);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    const load = async () => {
      setLoading(true);
      try {
        const list = await fetchModels();
        if (current) setModels(list);
      } catch (failure) {
        console.error("Failed to fetch models:", failure);
      } finally {
        if (current) setLoading(false);
      }
    };
    void load();
    void storedModel().then((model) => current && setSelected(model));
    return () => {
      current = false;
    };
  }, []);

  const choose = async (model: Model) => {
    setSelected(model);
    setOpen(false);
    setSearch("");
    if (TalveroApiEnabled) setSupportsImages(takesImages(model));
    try {
      await saveSelectedModelText(JSON.stringify(model));
      setError(null);
    } catch (failure) {
      console.error("Failed to save model selection:", failure);
      setError("Failed to save model selection.");
    }
  };

  return (
    <section className="flex flex-col gap-3">
      {error && <p className="text-xs text-destructive">{error}</p>}
      <SectionHeader
        isMainTitle
        title={pickerTitle(loading, models.length)}
        description={pickerDescription(loading, models)}
      />
      <Popover
        open={open}
        onOpenChange={(next) => {
          setOpen(next);
          if (next) setSearch("");
        }}
      >
        <PopoverTrigger asChild>
          <Button
            variant="outline"
            role="combobox"
            aria-expanded={open}
            aria-label="Hosted model"
            disabled={loading}
            className="h-11 w-full justify-between"
          >
            <span className="truncate">{selected?.name ?? "Select pro models"}</span>
            <ChevronsUpDownIcon className="opacity-50" />
          </Button>
        </PopoverTrigger>
        <PopoverContent align="start" side="bottom" className="w-(--radix-popover-trigger-width) p-0">
          <Command>
            <CommandInput placeholder="Select model..." value={search} onValueChange={setSearch} />
            <CommandList>
              <CommandEmpty>No models found. Please try again later.</CommandEmpty>
              <CommandGroup>
                {models.map((model) => (
                  <CommandItem
                    key={model.id}
                    value={`${model.id} ${model.name} ${model.modality} ${model.provider} ${model.description}`}
                    disabled={!model.isAvailable}
                    onSelect={() => void choose(model)}
                    className="flex flex-col items-start gap-1"
                  >
                    <div className="flex flex-wrap items-center gap-2">
                      <span className="font-medium">{model.name}</span>
                      <Badge variant="secondary">{model.modality}</Badge>
                      {model.isAvailable ? (
                        <Badge variant="outline">{model.provider}</Badge>
                      ) : (
                        <span className="text-xs text-destructive">Not Available</span>
                      )}
                    </div>
                    <p className="line-clamp-2 text-xs text-muted-foreground" title={model.description}>
                      {model.description}
                    </p>
                  </CommandItem>
                ))}
              </CommandGroup>
            </CommandList>
          </Command>
        </PopoverContent>
      </Popover>
      {selected && (
        <p className="text-xs text-muted-foreground">
          {takesImages(selected)
            ? "This model accepts both text and images as input and generates text responses."
            : "⚠️ This model ONLY accepts text input. Do NOT upload images - they will not work with this model. Use a text+image→text model if you need image support."}
        </p>
      )}
    </section>
  );
}
