import { isJsonObject } from "@/ai/curl/json";
import { shownText } from "@/call/salesAnswer";

/**
 * The text kept for a finished answer in the conversation: the `response` of a JSON object answer (empty when
 * it has none), otherwise the answer as it came. The whole text is parsed as it stands, so an answer wrapped in
 * a code fence is kept with its fence. JSON that is no object (null, a number, a list) has no `response` to
 * take and is kept as it came rather than lost.
 */
export function storedAnswerText(answer: string): string {
  let parsed: unknown;
  try {
    parsed = JSON.parse(answer);
  } catch {
    return answer;
  }
  if (!isJsonObject(parsed)) return answer;
  return shownText(parsed.response);
}
