import { isValidShortcutKey } from "@/core/shortcutKeys";
import { invoke } from "@/platform/invoke";

const MOVE_WINDOW = "move_window";

/** The browser's key names, lower-cased, that the accelerator grammar spells differently. */
const KEY_NAMES: Record<string, string> = {
  arrowup: "up",
  arrowdown: "down",
  arrowleft: "left",
  arrowright: "right",
  " ": "space",
  escape: "esc",
  enter: "return",
  "[": "bracketleft",
  "]": "bracketright",
  ";": "semicolon",
  "'": "quote",
  "`": "grave",
  "\\": "backslash",
  "/": "slash",
  ",": "comma",
  ".": "period",
  "-": "minus",
  "=": "equal",
  "+": "plus",
};

const MODIFIER_KEY_NAMES = new Set(["control", "alt", "shift", "meta"]);
const ARROW_KEYS = new Set(["up", "down", "left", "right"]);

export type KeyPress = Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey">;

/** What one key press makes of the recording: the new tokens, or a message that leaves the old ones. */
export type RecordedPress = { tokens: string[] } | { message: string };

/** How many tokens a recording for this action needs: the move binding is modifiers alone. */
export function neededTokens(actionId: string): number {
  return actionId === MOVE_WINDOW ? 1 : 2;
}

/**
 * Reads a key press as accelerator tokens, modifiers first. Command and Control both record as the platform's
 * main modifier. The move binding keeps only the modifiers, since the host adds the arrow keys itself.
 */
export function recordKeyPress(press: KeyPress, actionId: string, isMac: boolean): RecordedPress {
  const modifiers: string[] = [];
  if (press.metaKey || press.ctrlKey) modifiers.push(isMac ? "cmd" : "ctrl");
  if (press.altKey) modifiers.push("alt");
  if (press.shiftKey) modifiers.push("shift");
  const name = press.key.toLowerCase();
  const key = KEY_NAMES[name] ?? name;

  if (actionId === MOVE_WINDOW) {
    if (ARROW_KEYS.has(key))
      return { message: "Arrow keys are automatic for Move Window. Only set modifiers." };
    if (modifiers.length > 0) return { tokens: modifiers };
    return { message: "Must include at least one modifier (Cmd/Ctrl/Alt/Shift)" };
  }
  const tokens = MODIFIER_KEY_NAMES.has(key) ? modifiers : [...modifiers, key];
  if (tokens.length >= 2) return { tokens };
  return { message: "Must include at least one modifier (Cmd/Ctrl/Alt/Shift) and one key" };
}

/**
 * The accelerator to save, or the message that says why not. Every binding but the move binding passes the
 * page's own check and then the host's grammar.
 */
export async function checkRecording(
  tokens: readonly string[],
  actionId: string,
): Promise<{ key: string } | { message: string }> {
  if (tokens.length < neededTokens(actionId)) {
    return {
      message:
        actionId === MOVE_WINDOW
          ? "Move Window needs at least one modifier"
          : "Shortcut must have at least one modifier and one key",
    };
  }
  const key = tokens.join("+");
  if (actionId === MOVE_WINDOW) return { key };
  if (!isValidShortcutKey(key)) return { message: "Invalid shortcut combination" };
  try {
    const accepted = await invoke<boolean>("validate_shortcut_key", { key });
    return accepted ? { key } : { message: "This shortcut combination is not supported" };
  } catch (error) {
    console.error("Failed to validate shortcut:", error);
    return { message: "Failed to validate shortcut" };
  }
}
