import { parseCurlCommand, type ParsedCurl } from "@/ai/curl/parseCurlCommand";

/** The template read by the curl reader, or null when it cannot be read. */
export function parsedOrNull(curl: string): ParsedCurl | null {
  try {
    return parseCurlCommand(curl);
  } catch {
    return null;
  }
}

/** The address a template sends to, or null when it names none. */
export function curlUrl(curl: string): string | null {
  return parsedOrNull(curl)?.url ?? null;
}
