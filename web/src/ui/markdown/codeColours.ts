import type { HighlightResult } from "streamdown";

export const LIGHT_THEME = "github-light";
export const DARK_THEME = "github-dark";

/** A code block to colour: its code and its fence's language, lower case. */
export interface ColourJob {
  code: string;
  language: string;
}

export type Colouring = { result: HighlightResult } | { failure: string };
