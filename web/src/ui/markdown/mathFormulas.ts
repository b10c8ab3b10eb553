import type { MathPlugin } from "streamdown";

/**
 * Whether the text may hold a formula. The math syntax in use takes only double dollars (a single `$` is a
 * price, not math), so text without `$$` renders the same with or without the math renderer.
 */
export function holdsMath(text: string): boolean {
  return text.includes("$$");
}

let loading: Promise<MathPlugin> | undefined;

/** KaTeX and the math syntax, fetched with the first answer that holds a formula. */
export function loadMath(): Promise<MathPlugin> {
  loading ??= import("@/ui/markdown/mathRenderer").then(({ math }) => math);
  return loading;
}
