import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { isList, readStoredJson } from "@/core/storedJson";

export type ProviderKind = "AI" | "STT";

/**
 * A stored list of user-added providers as the rest of the program sees it: entries whose template the curl
 * reader rejects are left out (they stay in storage), every entry is marked custom, and in speech entries an
 * audio placeholder named AUDIO_BASE64 reads as AUDIO.
 */
export function readCustomProviders(stored: string | null, kind: ProviderKind): ProviderTemplate[] {
  if (stored === null) return [];
  let list: unknown[] | null;
  try {
    list = readStoredJson(stored, isList);
  } catch {
    list = null;
  }
  if (!list) {
    console.warn(`Failed to parse custom ${kind} providers`);
    return [];
  }
  return list.filter(isReadable).map((entry) => ({
    ...entry,
    isCustom: true,
    curl: kind === "STT" ? entry.curl.replaceAll("AUDIO_BASE64", "AUDIO") : entry.curl,
  }));
}

function isReadable(entry: unknown): entry is ProviderTemplate {
  const curl = (entry as Partial<ProviderTemplate> | null)?.curl;
  if (typeof curl !== "string") return false;
  try {
    parseCurlCommand(curl);
    return true;
  } catch {
    return false;
  }
}
