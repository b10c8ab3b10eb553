import { isJsonObject } from "@/ai/curl/json";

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

/**
 * The stored configuration: an empty or missing mode or prompt takes its default, a missing `enabled` reads
 * as off. Null when the text is JSON but no object, which leaves the current configuration as it is; text
 * that is not JSON throws.
 */
export function parseScreenshotConfig(text: string): ScreenshotConfig | null {
  const stored: unknown = JSON.parse(text);
  if (!isJsonObject(stored)) return null;
  const { mode, autoPrompt, enabled } = stored as Partial<ScreenshotConfig>;
  return {
    mode: mode || DEFAULT_SCREENSHOT_CONFIG.mode,
    autoPrompt: autoPrompt || DEFAULT_SCREENSHOT_PROMPT,
    enabled: enabled ?? false,
  };
}
