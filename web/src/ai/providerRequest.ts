import { parseCurlCommand, type ParsedCurl } from "@/ai/curl/parseCurlCommand";
import { fillText, type PlaceholderValues } from "@/ai/curl/placeholders";
import { errorText } from "@/ai/errorText";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";

// What the chat and the speech client both do to turn the chosen template into a request.

export function requireProvider(
  provider: ProviderTemplate | undefined,
  selectedProvider: SelectedProvider | undefined,
): { provider: ProviderTemplate; selectedProvider: SelectedProvider } {
  if (!provider) throw new Error("Provider not provided");
  if (!selectedProvider) throw new Error("Selected provider not provided");
  return { provider, selectedProvider };
}

export function readTemplate(provider: ProviderTemplate): ParsedCurl {
  try {
    return parseCurlCommand(provider.curl);
  } catch (failure) {
    throw new Error(`Failed to parse curl: ${errorText(failure)}`, { cause: failure });
  }
}

/** The selection's variable values under their placeholder names ("api_key" becomes API_KEY). */
export function upperCaseVariables(selection: SelectedProvider): Record<string, string> {
  return Object.fromEntries(
    Object.entries(selection.variables)
      .filter((entry): entry is [string, string] => typeof entry[1] === "string")
      .map(([name, value]) => [name.toUpperCase(), value]),
  );
}

/** The template's headers with the variables filled in; a header written without a value is left out. */
export function fillHeaders(
  { header = {} }: ParsedCurl,
  variables: PlaceholderValues,
): Record<string, string> {
  return Object.fromEntries(
    Object.entries(header)
      .filter((entry): entry is [string, string] => entry[1] !== undefined)
      .map(([name, value]) => [name, fillText(value, variables)]),
  );
}
