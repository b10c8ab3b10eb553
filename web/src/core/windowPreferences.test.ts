import { afterEach, describe, expect, it, vi } from "vitest";

import {
  defaultWindowPreferences,
  getWindowPreferences,
  saveWindowPreferences,
  updateAlwaysOnTopPreference,
  updateAppIconPreference,
  updateAutostartPreference,
  updateCursorPreference,
  type WindowPreferences,
} from "@/core/windowPreferences";

const DEFAULTS: WindowPreferences = {
  appIcon: { isVisible: true },
  alwaysOnTop: { isEnabled: false },
  autostart: { isEnabled: true },
  cursor: { type: "invisible" },
};

function stored(): unknown {
  return JSON.parse(localStorage.getItem("customizable") ?? "null");
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("getWindowPreferences", () => {
  it.each([
    ["absent", null, DEFAULTS],
    ["empty text", "", DEFAULTS],
    ["an empty object", "{}", DEFAULTS],
    [
      "only a hidden app icon",
      '{"appIcon":{"isVisible":false}}',
      { ...DEFAULTS, appIcon: { isVisible: false } },
    ],
    [
      "a member with other fields, taken as stored",
      '{"cursor":{"type":"auto","extra":1},"autostart":{}}',
      { ...DEFAULTS, cursor: { type: "auto", extra: 1 }, autostart: {} },
    ],
    ["a null member, as if absent", '{"alwaysOnTop":null}', DEFAULTS],
  ])("with %s", (_case, text, expected) => {
    if (text !== null) localStorage.setItem("customizable", text);
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    expect(getWindowPreferences()).toEqual(expected);
    expect(setItem).not.toHaveBeenCalled();
  });

  it("logs, returns the defaults and leaves stored text that is no JSON as it is", () => {
    localStorage.setItem("customizable", "{not json");
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(getWindowPreferences()).toEqual(DEFAULTS);
    expect(log).toHaveBeenCalledWith("Failed to get customizable state:", expect.any(Error));
    expect(localStorage.getItem("customizable")).toBe("{not json");
  });

  it.each([
    ["null", DEFAULTS],
    ["[]", DEFAULTS],
    ['"auto"', DEFAULTS],
    ['{"cursor":"auto","appIcon":null}', DEFAULTS],
    ['{"cursor":{"type":"auto"},"alwaysOnTop":7}', { ...DEFAULTS, cursor: { type: "auto" } }],
  ])("reads JSON of another shape, %s, as its defaults", (text, expected) => {
    localStorage.setItem("customizable", text);
    expect(getWindowPreferences()).toEqual(expected);
    expect(localStorage.getItem("customizable")).toBe(text);
  });

  it("gives a fresh record each time, so a caller's change does not leak into the defaults", () => {
    getWindowPreferences().cursor.type = "auto";
    expect(defaultWindowPreferences().cursor.type).toBe("invisible");
    expect(getWindowPreferences().cursor.type).toBe("invisible");
  });
});

describe("window preference updates", () => {
  it.each([
    ["app icon", () => updateAppIconPreference(false), { appIcon: { isVisible: false } }],
    ["always on top", () => updateAlwaysOnTopPreference(true), { alwaysOnTop: { isEnabled: true } }],
    ["autostart", () => updateAutostartPreference(false), { autostart: { isEnabled: false } }],
    ["cursor", () => updateCursorPreference("default"), { cursor: { type: "default" } }],
  ])(
    "the %s update writes the whole record with a new sub-record and returns it",
    (_name, update, change) => {
      const before = { ...DEFAULTS, appIcon: { isVisible: true, note: "kept as read" } };
      localStorage.setItem("customizable", JSON.stringify(before));
      const expected = { ...before, ...change };
      expect(update()).toEqual(expected);
      expect(stored()).toEqual(expected);
    },
  );

  it("replaces the member whole, dropping the other fields of the old sub-record", () => {
    localStorage.setItem("customizable", '{"cursor":{"type":"auto","extra":1}}');
    expect(updateCursorPreference("default").cursor).toEqual({ type: "default" });
  });

  it("logs a failed save and goes on", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => saveWindowPreferences(DEFAULTS)).not.toThrow();
    expect(log).toHaveBeenCalledWith("Failed to save customizable state:", expect.any(DOMException));
    expect(updateAppIconPreference(false).appIcon.isVisible).toBe(false);
  });
});
