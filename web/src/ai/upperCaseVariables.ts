import type { SelectedProvider } from "@/ai/providers/providerTemplate";

/** The selection's variable values under their placeholder names ("api_key" becomes API_KEY). */
export function upperCaseVariables(selection: SelectedProvider): Record<string, string> {
  return Object.fromEntries(
    Object.entries(selection.variables)
      .filter((entry): entry is [string, string] => typeof entry[1] === "string")
      .map(([name, value]) => [name.toUpperCase(), value]),
  );
}
