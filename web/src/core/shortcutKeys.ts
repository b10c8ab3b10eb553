const MODIFIERS = ["cmd", "ctrl", "alt", "shift"];

const NAMED_KEYS = [
  "space",
  "return",
  "enter",
  "tab",
  "backspace",
  "delete",
  "esc",
  "escape",
  "up",
  "down",
  "left",
  "right",
  "backslash",
  "slash",
  "comma",
  "period",
  "minus",
  "equal",
  "plus",
  "bracketleft",
  "bracketright",
  "semicolon",
  "quote",
  "grave",
];

const KNOWN_TOKENS = new Set([
  ...MODIFIERS,
  ..."abcdefghijklmnopqrstuvwxyz0123456789",
  ...Array.from({ length: 12 }, (_, index) => `f${index + 1}`),
  ...NAMED_KEYS,
]);

function tokens(key: string): string[] {
  return key.split("+").map((token) => token.trim());
}

/**
 * A first check of a recorded accelerator: known tokens, at least two, one of them a modifier. It lets
 * modifier-only keys through (the move binding is one) and a few keys the host refuses; the host's own check
 * in the recorder has the last word.
 */
export function isValidShortcutKey(key: string): boolean {
  const parts = tokens(key.toLowerCase());
  return (
    parts.length >= 2 &&
    parts.some((token) => MODIFIERS.includes(token)) &&
    parts.every((token) => KNOWN_TOKENS.has(token))
  );
}

/** The accelerator as the settings page shows it: "cmd+shift+d" reads "Cmd + Shift + D". */
export function formatShortcutKey(key: string): string {
  return tokens(key)
    .map((token) => token.charAt(0).toUpperCase() + token.slice(1))
    .join(" + ");
}
