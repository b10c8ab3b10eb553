import { isObject, readStoredJson } from "@/core/storedJson";

export type ScreenshotMode = "manual" | "auto";

/** How the screenshot shortcut and button behave: attach the capture, or send it at once with `autoPrompt`. */
export interface ScreenshotConfig {
  mode: ScreenshotMode;
  autoPrompt: string;
  enabled: boolean;
}

export const DEFAULT_SCREENSHOT_PROMPT = "Analyze this screenshot and provide insights";

export const DEFAULT_SCREENSHOT_CONFIG: ScreenshotConfig = {
  mode: "manual",
  autoPrompt: DEFAULT_SCREENSHOT_PROMPT,
  enabled: true,
};

const MODES: readonly unknown[] = ["manual", "auto"] satisfies ScreenshotMode[];

/**
 * The stored configuration: a mode other than the two, or an empty or missing prompt, takes its default, and
 * an `enabled` that is no flag reads as off. JSON that is no object counts as nothing stored; text that is
 * not JSON throws.
 */
export function parseScreenshotConfig(text: string): ScreenshotConfig {
  const stored = readStoredJson(text, isObject);
  if (!stored) return DEFAULT_SCREENSHOT_CONFIG;
  const { mode, autoPrompt, enabled } = stored;
  return {
    mode: MODES.includes(mode) ? (mode as ScreenshotMode) : DEFAULT_SCREENSHOT_CONFIG.mode,
    autoPrompt: typeof autoPrompt === "string" && autoPrompt !== "" ? autoPrompt : DEFAULT_SCREENSHOT_PROMPT,
    enabled: enabled === true,
  };
}
