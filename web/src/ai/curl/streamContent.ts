import { getValueByPath } from "@/ai/curl/valueByPath";

const COMMON_PIECE_PATHS = [
  "choices[0].delta.content",
  "candidates[0].content.parts[0].text",
  "delta.text",
  "text",
];

/**
 * The text piece that one streamed event carries: the first non-empty text among the answer path in its delta
 * form, the paths the common streaming dialects use, and the answer path itself.
 */
export function getStreamContent(event: unknown, responseContentPath: string): string | undefined {
  const candidates = new Set(
    [responseContentPath.replace(".message.", ".delta."), ...COMMON_PIECE_PATHS, responseContentPath].filter(
      Boolean,
    ),
  );
  for (const path of candidates) {
    const piece = getValueByPath(event, path);
    if (typeof piece === "string" && piece !== "") return piece;
  }
  return undefined;
}
