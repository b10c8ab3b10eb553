import { getPlatform } from "@/core/getPlatform";
import type { CursorType } from "@/core/windowPreferences";
import { currentWindowLabel } from "@/platform/window";

/** The style sheet's pointer over the whole page. */
export const CURSOR_VARIABLE = "--cursor-type";

function cursorFor(type: CursorType): string {
  try {
    // Only the overlay on macOS hides the pointer and draws its own; Linux and the dashboard keep the system one.
    if (getPlatform() === "linux") return "default";
    if (currentWindowLabel() === "dashboard") return "default";
    return type === "invisible" ? "none" : type;
  } catch {
    return "default";
  }
}

export function applyCursorType(type: CursorType): void {
  document.documentElement.style.setProperty(CURSOR_VARIABLE, cursorFor(type));
}
