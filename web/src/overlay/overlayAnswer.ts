import { isJsonObject } from "@/ai/curl/json";
import { shownText } from "@/call/salesAnswer";

export interface OverlayAnswer {
  /** The text shown and stored as the answer. */
  shown: string;
  /** The rest of a JSON object answer, without its `response`; null for a plain-text answer. */
  salesAnalysis: Record<string, unknown> | null;
}

/**
 * Reads a complete answer of the overlay chat. A JSON object is a sales answer: its `response` is shown (empty
 * when missing) and the rest is its analysis. Any other answer, including JSON that is no object (`null`, a
 * number, a list), is shown as it came.
 */
export function readOverlayAnswer(answer: string): OverlayAnswer {
  let parsed: unknown;
  try {
    parsed = JSON.parse(answer);
  } catch (failure) {
    console.error("Failed to parse sales response:", failure);
    return { shown: answer, salesAnalysis: null };
  }
  if (!isJsonObject(parsed)) return { shown: answer, salesAnalysis: null };
  const { response, ...salesAnalysis } = parsed;
  return { shown: shownText(response), salesAnalysis };
}
