import { afterEach, describe, expect, it, vi } from "vitest";

import { applyCursorType } from "@/core/cursorType";
import type { CursorType } from "@/core/windowPreferences";

afterEach(() => {
  delete window.__TALVERO__;
  vi.restoreAllMocks();
});

function cursorIn(platform: string, label: string | null, type: CursorType): string {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  if (label === null) delete window.__TALVERO__;
  else window.__TALVERO__ = { label, invokeKey: "k", emit: () => {} };
  applyCursorType(type);
  return document.documentElement.style.getPropertyValue("--cursor-type");
}

describe("applyCursorType", () => {
  it.each([
    ["Linux x86_64", "main", "invisible", "default"],
    ["Linux x86_64", "main", "auto", "default"],
    ["MacIntel", "dashboard", "invisible", "default"],
    ["MacIntel", "main", "invisible", "none"],
    ["MacIntel", "main", "auto", "auto"],
    ["MacIntel", "main", "default", "default"],
    ["Win32", "main", "invisible", "none"],
    // Outside a window of the program the label cannot be read.
    ["MacIntel", null, "invisible", "default"],
  ] as const)("on %s in %s, %s gives %s", (platform, label, type, expected) => {
    expect(cursorIn(platform, label, type)).toBe(expected);
  });
});
