import { removeCodeFences } from "@/ai/modelJson";

/** One kind of signal; it counts only when `detected` is true. */
export interface DetectedSignal {
  detected?: boolean;
}

export interface TypedSignal extends DetectedSignal {
  type?: string;
}

export interface CompetitorMention extends DetectedSignal {
  name?: string;
}

export interface BattleCard extends DetectedSignal {
  competitor?: string;
  our_strengths?: string[];
  their_weaknesses?: string[];
  key_differentiator?: string;
}

export interface SalesSignals {
  objection?: TypedSignal;
  buy_signal?: TypedSignal;
  competitor_mention?: CompetitorMention;
  battle_card?: BattleCard;
}

/**
 * The JSON answer that the sales prompt asks for. It comes from a model and is never checked member by member:
 * every reader takes any member as possibly missing or of another type.
 */
export interface SalesAnalysis {
  response: string;
  signals?: SalesSignals;
}

/**
 * Reads a complete answer as a sales answer: fences taken out with their line breaks, then parsed. Only a JSON
 * object that carries signals or a response is one; anything else (no JSON, `null`, a number, a string, an
 * array) gives nothing, and the caller shows the raw text.
 */
export function parseSalesAnswer(text: string | null | undefined): SalesAnalysis | undefined {
  if (!text) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(removeCodeFences(text, "fenceAndLineBreak"));
  } catch {
    return undefined;
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return undefined;
  const { signals, response } = parsed as Record<string, unknown>;
  return signals || response ? (parsed as SalesAnalysis) : undefined;
}

/** A member of a model's answer as text: nothing for a missing value, any other JSON value as written. */
export function shownText(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}

/** The entries of a list member of a model's answer, as text; anything that is not a list has none. */
export function listEntries(value: unknown): string[] {
  return Array.isArray(value) ? value.map(shownText) : [];
}
