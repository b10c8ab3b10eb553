import { afterEach, describe, expect, it, vi } from "vitest";

import { getPlatform, isMacOS } from "@/core/getPlatform";

function reportPlatform(platform: string, clientHint?: string) {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  Object.defineProperty(navigator, "userAgentData", {
    value: clientHint === undefined ? undefined : { platform: clientHint },
    configurable: true,
  });
}

afterEach(() => {
  vi.restoreAllMocks();
  Reflect.deleteProperty(navigator, "userAgentData");
});

describe("getPlatform", () => {
  it.each([
    ["MacIntel", undefined, "macos"],
    ["Win32", undefined, "windows"],
    ["Linux x86_64", undefined, "linux"],
    ["", undefined, "linux"],
    ["FreeBSD amd64", undefined, "linux"],
    ["Linux x86_64", "macOS", "macos"],
    ["MacIntel", "Windows", "windows"],
    ["Win32", "", "windows"],
    ["iPhone", "Linux", "linux"],
  ])("platform %j with client hint %j is %s", (platform, clientHint, expected) => {
    reportPlatform(platform, clientHint);
    expect(getPlatform()).toBe(expected);
    expect(isMacOS()).toBe(expected === "macos");
  });
});
