import { getPlatform, type Platform } from "@/core/getPlatform";

/** An action that a global shortcut can run, with the accelerator it gets on each platform until the user changes it. */
export interface ShortcutActionDefinition {
  id: string;
  name: string;
  description: string;
  /** A stored custom action may come without one, or without this platform's: it stays unbound until recorded. */
  defaultKey?: Partial<Record<Platform, string>>;
}

/** A built-in action, which has a default accelerator on every platform. */
export interface BuiltInShortcutAction extends ShortcutActionDefinition {
  defaultKey: Record<Platform, string>;
}

function action(
  id: string,
  name: string,
  description: string,
  macos: string,
  other: string,
): BuiltInShortcutAction {
  return { id, name, description, defaultKey: { macos, windows: other, linux: other } };
}

/** The actions the host knows, in the order the settings page lists them. */
export const builtInShortcutActions: readonly BuiltInShortcutAction[] = [
  action(
    "toggle_dashboard",
    "Toggle Dashboard",
    "Open/Close the dashboard window",
    "cmd+shift+d",
    "ctrl+shift+d",
  ),
  action("toggle_window", "Toggle Window", "Show/Hide the main window", "cmd+backslash", "ctrl+backslash"),
  action(
    "focus_input",
    "Refocus Input Box",
    "Bring Talvero forward and place the cursor in the input area",
    "cmd+shift+i",
    "ctrl+shift+i",
  ),
  // Modifiers only: the host adds the four arrow keys to them.
  action(
    "move_window",
    "Move Window",
    "Move overlay with arrow keys (hold to move continuously)",
    "cmd",
    "ctrl",
  ),
  action("system_audio", "System Audio", "Toggle system audio capture", "cmd+shift+m", "ctrl+shift+m"),
  action("audio_recording", "Voice Input", "Start voice recording", "cmd+shift+a", "ctrl+shift+a"),
  action("screenshot", "Screenshot", "Capture screenshot", "cmd+shift+s", "ctrl+shift+s"),
];

/** This platform's default accelerator; none where the action has no usable one. */
export function getDefaultShortcutKey(definition: BuiltInShortcutAction): string;
export function getDefaultShortcutKey(definition: ShortcutActionDefinition): string | undefined;
export function getDefaultShortcutKey(definition: ShortcutActionDefinition): string | undefined {
  return definition.defaultKey?.[getPlatform()] || undefined;
}
