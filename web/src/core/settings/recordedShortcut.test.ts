import { describe, expect, it, vi } from "vitest";

import { checkRecording, type KeyPress, recordKeyPress } from "@/core/settings/recordedShortcut";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");

function press(key: string, held: Partial<Omit<KeyPress, "key">> = {}): KeyPress {
  return { key, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...held };
}

describe("recordKeyPress", () => {
  it.each([
    ["ArrowUp", "up"],
    ["ArrowDown", "down"],
    ["ArrowLeft", "left"],
    ["ArrowRight", "right"],
    [" ", "space"],
    ["Escape", "esc"],
    ["Enter", "return"],
    ["[", "bracketleft"],
    ["]", "bracketright"],
    [";", "semicolon"],
    ["'", "quote"],
    ["`", "grave"],
    ["\\", "backslash"],
    ["/", "slash"],
    [",", "comma"],
    [".", "period"],
    ["-", "minus"],
    ["=", "equal"],
    ["+", "plus"],
    ["K", "k"],
    ["Backspace", "backspace"],
    ["Tab", "tab"],
    ["F5", "f5"],
  ])("records %j as %s", (key, token) => {
    expect(recordKeyPress(press(key, { ctrlKey: true }), "screenshot", false)).toEqual({
      tokens: ["ctrl", token],
    });
  });

  it.each([
    ["Control and Super on Linux", { ctrlKey: true }, false, ["ctrl", "shift", "k"]],
    ["Super on Linux", { metaKey: true }, false, ["ctrl", "shift", "k"]],
    ["Control on macOS", { ctrlKey: true }, true, ["cmd", "shift", "k"]],
    ["Command on macOS", { metaKey: true }, true, ["cmd", "shift", "k"]],
  ])("records %s as the platform's main modifier", (_, held, isMac, tokens) => {
    expect(recordKeyPress(press("K", { ...held, shiftKey: true }), "screenshot", isMac)).toEqual({ tokens });
  });

  it("orders the modifiers main, alt, shift whatever is pressed", () => {
    expect(
      recordKeyPress(press("k", { shiftKey: true, altKey: true, ctrlKey: true }), "screenshot", false),
    ).toEqual({ tokens: ["ctrl", "alt", "shift", "k"] });
  });

  it("does not append a modifier's own key, so modifiers alone are captured from two of them", () => {
    expect(recordKeyPress(press("Shift", { metaKey: true, shiftKey: true }), "screenshot", true)).toEqual({
      tokens: ["cmd", "shift"],
    });
    expect(recordKeyPress(press("Control", { ctrlKey: true }), "screenshot", false)).toEqual({
      message: "Must include at least one modifier (Cmd/Ctrl/Alt/Shift) and one key",
    });
    expect(recordKeyPress(press("k"), "screenshot", false)).toEqual({
      message: "Must include at least one modifier (Cmd/Ctrl/Alt/Shift) and one key",
    });
  });

  it("keeps only the modifiers for the move binding and refuses arrows and bare keys", () => {
    expect(recordKeyPress(press("M", { ctrlKey: true, shiftKey: true }), "move_window", false)).toEqual({
      tokens: ["ctrl", "shift"],
    });
    expect(recordKeyPress(press("ArrowLeft", { ctrlKey: true }), "move_window", false)).toEqual({
      message: "Arrow keys are automatic for Move Window. Only set modifiers.",
    });
    expect(recordKeyPress(press("m"), "move_window", false)).toEqual({
      message: "Must include at least one modifier (Cmd/Ctrl/Alt/Shift)",
    });
  });
});

describe("checkRecording", () => {
  it.each([
    [["ctrl"], "screenshot", "Shortcut must have at least one modifier and one key"],
    [[], "move_window", "Move Window needs at least one modifier"],
    [["ctrl", "é"], "screenshot", "Invalid shortcut combination"],
  ])("refuses %j for %s without asking the host", async (tokens, action, message) => {
    expect(await checkRecording(tokens, action)).toEqual({ message });
    expect(host().callsOf("validate_shortcut_key")).toEqual([]);
  });

  it("asks the host's grammar and names what it refuses or fails at", async () => {
    host().answer("validate_shortcut_key", ({ key }: { key?: unknown }) => key === "ctrl+shift+k");
    expect(await checkRecording(["ctrl", "shift", "k"], "screenshot")).toEqual({ key: "ctrl+shift+k" });
    expect(await checkRecording(["cmd", "shift"], "screenshot")).toEqual({
      message: "This shortcut combination is not supported",
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    host().fail("validate_shortcut_key", "boom");
    expect(await checkRecording(["ctrl", "k"], "screenshot")).toEqual({
      message: "Failed to validate shortcut",
    });
  });

  it("passes the move binding's modifiers straight through", async () => {
    expect(await checkRecording(["ctrl", "shift"], "move_window")).toEqual({ key: "ctrl+shift" });
    expect(host().callsOf("validate_shortcut_key")).toEqual([]);
  });
});
