import { type ProviderTemplate, supportsImages } from "@/ai/providers/providerTemplate";
import { parseSelectedModel, readSelectedModelText, takesImages } from "@/ai/settings/hostedCatalog";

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
  const model = parseSelectedModel(await readSelectedModelText());
  return model !== null && takesImages(model);
}
