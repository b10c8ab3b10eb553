export type Theme = "light" | "dark" | "system";

export const DEFAULT_THEME: Theme = "dark";
export const DEFAULT_TRANSPARENCY = 10;

/** Stored theme text as the provider holds it: empty text means the default, anything else is kept. */
export function themeFromText(text: string | null, fallback: Theme): Theme {
  return (text || fallback) as Theme;
}

/**
 * The class the root element gets for a theme. A stored name other than the three is still put on as a class
 * of its own (the light tokens then apply), but text that is no single class token would make `classList`
 * throw and blank the window, so it adds no class at all.
 */
export function themeClassFor(theme: string, prefersDark: boolean): string | null {
  if (theme === "system") return prefersDark ? "dark" : "light";
  return /^\S+$/.test(theme) ? theme : null;
}

/** Stored transparency text as a whole number from 0 to 100; empty or unreadable text counts as the default. */
export function transparencyFromText(text: string | null): number {
  return normalizeTransparency(text ? Number.parseInt(text, 10) : DEFAULT_TRANSPARENCY);
}

export function normalizeTransparency(value: number): number {
  if (Number.isNaN(value)) return DEFAULT_TRANSPARENCY;
  return Math.min(100, Math.max(0, value));
}

/** `--opacity`: the alpha of card and popover backgrounds. */
export function opacityFor(transparency: number): string {
  return String((100 - transparency) / 100);
}

/** `--backdrop-blur`: the blur behind cards and popovers; kept even at full transparency. */
export function backdropBlurFor(transparency: number): string {
  return transparency > 0 ? "blur(12px)" : "none";
}
