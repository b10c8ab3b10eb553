import { isJsonObject } from "@/ai/curl/json";
import { type ProviderTemplate, supportsImages } from "@/ai/providers/providerTemplate";
import { invoke } from "@/platform/invoke";

/** The credential file's record as `secure_storage_get` answers it; only the chosen hosted model matters here. */
interface StorageResult {
  selected_Talvero_model: string | null;
}

/**
 * Whether the selected chat provider takes images: its template has a place for them. With no provider, or
 * one not in the list, nothing says otherwise, so images are allowed.
 */
export function providerSupportsImages(providers: readonly ProviderTemplate[], providerId: string): boolean {
  const template = providers.find((provider) => provider.id === providerId);
  return template ? supportsImages(template) : true;
}

/** Whether the hosted model chosen in the credential file takes images; throws when it cannot be read. */
export async function hostedModelSupportsImages(): Promise<boolean> {
  const { selected_Talvero_model: model } = await invoke<StorageResult>("secure_storage_get");
  if (!model) return false;
  const parsed: unknown = JSON.parse(model);
  const modality = isJsonObject(parsed) ? parsed.modality : undefined;
  if (typeof modality === "string") return modality.includes("image");
  return (
    Array.isArray(modality) && modality.some((entry) => typeof entry === "string" && entry.includes("image"))
  );
}
