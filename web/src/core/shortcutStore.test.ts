import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { formatShortcutKey, isValidShortcutKey } from "@/core/shortcutKeys";
import {
  findShortcutConflict,
  getDefaultShortcutsConfig,
  getShortcutActions,
  getShortcutsConfig,
  resetShortcutsConfig,
  setShortcutBinding,
} from "@/core/shortcutStore";

const ACTION_IDS = [
  "toggle_dashboard",
  "toggle_window",
  "focus_input",
  "move_window",
  "system_audio",
  "audio_recording",
  "screenshot",
];

// Linux and Windows bind the same keys.
const CTRL_KEYS = [
  "ctrl+shift+d",
  "ctrl+backslash",
  "ctrl+shift+i",
  "ctrl",
  "ctrl+shift+m",
  "ctrl+shift+a",
  "ctrl+shift+s",
];

function onPlatform(platform: string) {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
}

function keysOf(config: ReturnType<typeof getShortcutsConfig>) {
  return Object.values(config.bindings).map((binding) => binding.key);
}

function store(value: unknown) {
  localStorage.setItem("shortcuts", typeof value === "string" ? value : JSON.stringify(value));
}

beforeEach(() => onPlatform("MacIntel"));
afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("default shortcut table", () => {
  it.each([
    [
      "MacIntel",
      ["cmd+shift+d", "cmd+backslash", "cmd+shift+i", "cmd", "cmd+shift+m", "cmd+shift+a", "cmd+shift+s"],
    ],
    ["Linux x86_64", CTRL_KEYS],
    ["Win32", CTRL_KEYS],
  ])("on %s binds the seven actions in order, enabled, with no custom actions", (platform, keys) => {
    onPlatform(platform);
    const config = getShortcutsConfig();
    expect(Object.keys(config.bindings)).toEqual(ACTION_IDS);
    expect(keysOf(config)).toEqual(keys);
    for (const [id, binding] of Object.entries(config.bindings)) {
      expect(binding).toMatchObject({ action: id, enabled: true });
    }
    expect(config.customActions).toEqual([]);
  });

  it("lists the actions with their names and descriptions, custom ones only when asked", () => {
    store({ bindings: {}, customActions: [{ id: "x", name: "X", description: "", defaultKey: {} }] });
    const actions = getShortcutActions();
    expect(actions.map((action) => action.id)).toEqual(ACTION_IDS);
    expect(actions[2]).toMatchObject({
      name: "Refocus Input Box",
      description: "Bring Talvero forward and place the cursor in the input area",
    });
    expect(actions[3]).toMatchObject({
      name: "Move Window",
      description: "Move overlay with arrow keys (hold to move continuously)",
    });
    expect(getShortcutActions(true).map((action) => action.id)).toEqual([...ACTION_IDS, "x"]);
  });
});

describe("stored shortcut table", () => {
  it("overlays stored bindings whole on the defaults and keeps bindings of other actions", () => {
    store({
      bindings: {
        screenshot: { action: "screenshot", key: "alt+p", enabled: false },
        say_hello: { action: "say_hello", key: "cmd+h", enabled: true },
      },
    });
    const config = getShortcutsConfig();
    expect(Object.keys(config.bindings)).toEqual([...ACTION_IDS, "say_hello"]);
    expect(config.bindings.screenshot).toEqual({ action: "screenshot", key: "alt+p", enabled: false });
    expect(config.bindings.toggle_window).toEqual({
      action: "toggle_window",
      key: "cmd+backslash",
      enabled: true,
    });
    expect(config.customActions).toEqual([]);
  });

  it("falls back to the defaults for text that is no JSON and says why", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    store("{not json");
    expect(keysOf(getShortcutsConfig())[0]).toBe("cmd+shift+d");
    expect(error).toHaveBeenCalledWith("Failed to get shortcuts config:", expect.anything());
    expect(localStorage.getItem("shortcuts")).toBe("{not json");
  });

  // Each would otherwise reach a reader of the table, or the host, as something it cannot use.
  it.each([
    "null",
    "[]",
    '{"bindings":[]}',
    '{"bindings":{"toggle_window":"cmd+k"}}',
    '{"bindings":{"toggle_window":{"action":"toggle_window","key":5,"enabled":true}}}',
    '{"customActions":{"id":"x"}}',
    '{"customActions":[{"id":"x"}]}',
  ])("reads the JSON of another shape %s as nothing stored, leaving it as it is", (text) => {
    store(text);
    expect(getShortcutsConfig()).toEqual(getDefaultShortcutsConfig());
    expect(findShortcutConflict("cmd+k")).toBeNull();
    expect(localStorage.getItem("shortcuts")).toBe(text);
  });

  it("sets one binding and resets to the defaults, dropping custom actions", () => {
    store({ bindings: {}, customActions: [{ id: "x", name: "X", description: "", defaultKey: {} }] });
    setShortcutBinding("toggle_window", "cmd+alt+k", false);
    const stored = JSON.parse(localStorage.getItem("shortcuts") ?? "") as ReturnType<
      typeof getShortcutsConfig
    >;
    expect(stored.bindings.toggle_window).toEqual({
      action: "toggle_window",
      key: "cmd+alt+k",
      enabled: false,
    });
    expect(stored.customActions).toHaveLength(1);

    expect(resetShortcutsConfig()).toEqual(getShortcutsConfig());
    expect(getShortcutsConfig().customActions).toEqual([]);
    expect(getShortcutsConfig().bindings.toggle_window?.key).toBe("cmd+backslash");
  });

  it("logs a failed save and goes on", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(resetShortcutsConfig().bindings.screenshot?.key).toBe("cmd+shift+s");
    expect(error).toHaveBeenCalledWith("Failed to save shortcuts config:", expect.any(DOMException));
  });
});

describe("findShortcutConflict", () => {
  it("ignores letter case and the action being edited, and answers ids in table order", () => {
    expect(findShortcutConflict("CMD+SHIFT+D", "screenshot")).toEqual({
      key: "CMD+SHIFT+D",
      actions: ["toggle_dashboard"],
    });
    expect(findShortcutConflict("cmd+shift+d", "toggle_dashboard")).toBeNull();

    setShortcutBinding("screenshot", "cmd+shift+d");
    expect(findShortcutConflict("cmd+shift+d")?.actions).toEqual(["toggle_dashboard", "screenshot"]);
  });

  it("never reports a disabled binding, nor the arrows the host adds to the move binding", () => {
    setShortcutBinding("toggle_dashboard", "cmd+shift+d", false);
    expect(findShortcutConflict("cmd+shift+d")).toBeNull();
    expect(findShortcutConflict("cmd+up")).toBeNull();
    expect(findShortcutConflict("cmd")?.actions).toEqual(["move_window"]);
  });
});

describe("accelerator text", () => {
  it.each([
    ["cmd+shift", true],
    ["k", false],
    ["cmd+pageup", false],
    ["cmd+return", true],
    ["Ctrl + Shift + F12", true],
    ["shift+grave", true],
    ["a+b", false],
    ["cmd+f13", false],
    ["", false],
  ])("isValidShortcutKey(%j) is %s", (key, valid) => {
    expect(isValidShortcutKey(key)).toBe(valid);
  });

  it.each([
    ["ctrl+backslash", "Ctrl + Backslash"],
    ["cmd+shift+d", "Cmd + Shift + D"],
    [" alt + f4 ", "Alt + F4"],
  ])("formatShortcutKey(%j) is %j", (key, shown) => {
    expect(formatShortcutKey(key)).toBe(shown);
  });
});
