/** What a model's JSON answer held: a value, a bracketed stretch that is no JSON, or nothing to read. */
export type ModelJson = { kind: "value"; value: unknown } | { kind: "unreadable" } | { kind: "none" };

/**
 * Where the bracketed stretch of an answer with words around its array ends: at the nearest "]" after the
 * first "[", or at the last "]" of the text (which keeps nested arrays whole).
 */
export type StretchEnd = "nearest" | "last";

const STRETCH: Record<StretchEnd, RegExp> = {
  nearest: /\[[\s\S]*?\]/,
  last: /\[[\s\S]*\]/,
};

/**
 * Reads the JSON that a model was asked to answer with: code fences taken out, the text parsed whole, else
 * its bracketed stretch.
 */
export function readModelJson(answer: string, stretchEnd: StretchEnd): ModelJson {
  const cleaned = answer
    .replace(/```json/g, "")
    .replace(/```/g, "")
    .trim();
  const whole = parsed(cleaned);
  if (whole) return whole;
  const stretch = STRETCH[stretchEnd].exec(cleaned);
  if (!stretch) return { kind: "none" };
  return parsed(stretch[0]) ?? { kind: "unreadable" };
}

function parsed(text: string): ModelJson | undefined {
  try {
    return { kind: "value", value: JSON.parse(text) as unknown };
  } catch {
    return undefined;
  }
}
