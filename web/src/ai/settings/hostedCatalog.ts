import { readStoredJson, withTexts } from "@/core/storedJson";
import { invoke } from "@/platform/invoke";

/** One model of the hosted service, as `fetch_models` lists it. */
export interface Model {
  provider: string;
  name: string;
  id: string;
  model: string;
  description: string;
  modality: string;
  isAvailable: boolean;
}

/** A prompt written by the hosted service from the user's description. */
export interface SystemPromptResponse {
  prompt_name: string;
  system_prompt: string;
}

/** The usage record as the hosted service sends it; the host passes on whatever it got. */
export interface ActivityRecord {
  success?: unknown;
  data?: unknown;
  total_tokens_used?: unknown;
}

/** The credential file's entry that holds the chosen hosted model, as the JSON text of its `Model`. */
export const SELECTED_MODEL_ENTRY = "selected_Talvero_model";

export function createSystemPrompt(userPrompt: string): Promise<SystemPromptResponse | null> {
  return invoke<SystemPromptResponse | null>("create_system_prompt", { userPrompt });
}

export function fetchModels(): Promise<Model[]> {
  return invoke<Model[]>("fetch_models");
}

export function getActivity(): Promise<ActivityRecord | null> {
  return invoke<ActivityRecord | null>("get_activity");
}

/** A stored model is shown by its name and judged by its modality; one without them is no choice at all. */
function isStoredModel(value: unknown): value is Model {
  return withTexts("modality")(value) && ["string", "undefined"].includes(typeof value.name);
}

/** The chosen hosted model in its stored text; null when none of a usable shape is stored; throws when no JSON. */
export function parseSelectedModel(text: string | null): Model | null {
  return readStoredJson(text, isStoredModel);
}

export function takesImages(model: Model): boolean {
  return model.modality.includes("image");
}

/** The stored text of the chosen hosted model, or null when none is stored. */
export async function readSelectedModelText(): Promise<string | null> {
  const stored = await invoke<Record<string, string | null> | null>("secure_storage_get");
  return stored?.[SELECTED_MODEL_ENTRY] ?? null;
}

export function saveSelectedModelText(text: string): Promise<void> {
  return invoke<null>("secure_storage_save", { items: [{ key: SELECTED_MODEL_ENTRY, value: text }] }).then(
    () => undefined,
  );
}
