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
 * What goes with each code fence taken out of an answer: the fence alone, or the fence and the one line break
 * right after it. Readers differ here, and each keeps its own rule because the text they parse differs with it.
 */
export type FenceCut = "fence" | "fenceAndLineBreak";

const FENCES: Record<FenceCut, readonly [opener: RegExp, rest: RegExp]> = {
  fence: [/```json/g, /```/g],
  fenceAndLineBreak: [/```json(?:\r?\n)?/g, /```(?:\r?\n)?/g],
};

/**
 * Takes every "```json" opener out of a model's answer, then every other run of three backquotes, and trims
 * what is left: models wrap the JSON they were asked for in Markdown fences.
 */
export function removeCodeFences(answer: string, cut: FenceCut): string {
  const [opener, rest] = FENCES[cut];
  return answer.replace(opener, "").replace(rest, "").trim();
}

/**
 * Reads the JSON that a model was asked to answer with: code fences taken out, the text parsed whole, else
 * its bracketed stretch.
 */
export function readModelJson(answer: string, stretchEnd: StretchEnd): ModelJson {
  const cleaned = removeCodeFences(answer, "fence");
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
