import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import {
  createShortcutBridge,
  ShortcutBridge,
  SHORTCUT_REGISTRATION_ERROR,
  type ShortcutBridgeRegistry,
} from "@/core/shortcutBridge";
import { useShortcutBridge } from "@/core/useShortcutBridge";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

let host: FakeHost;
let removeHost: () => void;
let bridge: ShortcutBridgeRegistry;

beforeEach(async () => {
  vi.useFakeTimers({ now: 1_700_000_000_000 });
  host = new FakeHost();
  removeHost = installFakeHost(host, "main");
  bridge = createShortcutBridge();
  await bridge.setUpListeners();
});

afterEach(() => {
  removeHost();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("shortcut events", () => {
  it("focuses the registered input 100 ms after focus-text-input", () => {
    const input = document.body.appendChild(document.createElement("input"));
    bridge.registerInputRef(input);
    host.emit("focus-text-input");
    vi.advanceTimersByTime(99);
    expect(document.activeElement).not.toBe(input);
    vi.advanceTimersByTime(1);
    expect(document.activeElement).toBe(input);
    input.remove();
  });

  it("calls the last registered audio and system-audio callbacks, and nothing when none is registered", () => {
    host.emit("start-audio-recording", {});
    host.emit("toggle-system-audio");
    const first = vi.fn();
    const audio = vi.fn();
    const systemAudio = vi.fn();
    bridge.registerAudioCallback(first);
    bridge.registerAudioCallback(audio);
    bridge.registerSystemAudioCallback(systemAudio);
    host.emit("start-audio-recording", {});
    host.emit("toggle-system-audio");
    expect([first.mock.calls.length, audio.mock.calls.length, systemAudio.mock.calls.length]).toEqual([
      0, 1, 1,
    ]);
  });

  it.each([
    [200, 1],
    [299, 1],
    [300, 2],
    [1000, 2],
  ])("runs the screenshot callback for events %i ms apart %i time(s)", (gap, runs) => {
    const screenshot = vi.fn();
    bridge.registerScreenshotCallback(screenshot);
    host.emit("trigger-screenshot", {});
    vi.advanceTimersByTime(gap);
    host.emit("trigger-screenshot", {});
    expect(screenshot).toHaveBeenCalledTimes(runs);
  });

  it("measures the debounce from the last accepted event, not the last rejected one", () => {
    const screenshot = vi.fn();
    bridge.registerScreenshotCallback(screenshot);
    for (const step of [0, 200, 200, 200]) {
      vi.advanceTimersByTime(step);
      host.emit("trigger-screenshot", {});
    }
    // Accepted at 0 and 400; the events at 200 and 600 came too soon after them.
    expect(screenshot).toHaveBeenCalledTimes(2);
  });

  it("reports screenshot callbacks that reject or throw, and the missing one", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host.emit("trigger-screenshot", {});
    bridge.registerScreenshotCallback(() => Promise.reject(new Error("no display")));
    vi.advanceTimersByTime(300);
    host.emit("trigger-screenshot", {});
    bridge.registerScreenshotCallback(() => {
      throw new Error("broken");
    });
    vi.advanceTimersByTime(300);
    host.emit("trigger-screenshot", {});
    await vi.waitFor(() => expect(error).toHaveBeenCalledTimes(2));
    expect(warn).toHaveBeenCalledWith("Screenshot shortcut triggered but no callback registered.");
    expect(error.mock.calls.map(([text]) => text as string).sort()).toEqual([
      "Failed to run screenshot shortcut callback:",
      "Screenshot shortcut callback failed:",
    ]);
  });

  it("runs custom callbacks by the payload's action and warns for unknown ones", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const hello = vi.fn();
    bridge.registerCustomShortcutCallback("say_hello", hello);
    host.emit("custom-shortcut-triggered", { action: "say_hello" });
    bridge.unregisterCustomShortcutCallback("say_hello");
    host.emit("custom-shortcut-triggered", { action: "say_hello" });
    expect(hello).toHaveBeenCalledOnce();
    expect(warn).toHaveBeenCalledWith("No callback registered for custom shortcut: say_hello");
  });

  it("passes registration failures on as the window event shortcutRegistrationError", () => {
    const failures = [["screenshot", "ctrl+shift+s", "already grabbed by another program"]];
    const heard = vi.fn();
    window.addEventListener(SHORTCUT_REGISTRATION_ERROR, heard);
    host.emit("shortcut-registration-error", failures);
    window.removeEventListener(SHORTCUT_REGISTRATION_ERROR, heard);
    expect((heard.mock.calls[0]?.[0] as CustomEvent).detail).toEqual(failures);
  });
});

describe("listener set-up", () => {
  it("keeps exactly one set of listeners however many set-ups run, even overlapping ones", async () => {
    const audio = vi.fn();
    bridge.registerAudioCallback(audio);
    await Promise.all([bridge.setUpListeners(), bridge.setUpListeners(), bridge.setUpListeners()]);
    host.emit("start-audio-recording", {});
    expect(audio).toHaveBeenCalledOnce();
  });

  it("logs a failed cleanup and still sets up a fresh set", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const removeListener = vi.spyOn(window, "removeEventListener").mockImplementationOnce(() => {
      throw new Error("gone");
    });
    await bridge.setUpListeners();
    removeListener.mockRestore();
    expect(error).toHaveBeenCalledWith("Error cleaning up focus listener:", expect.any(Error));
    const audio = vi.fn();
    bridge.registerAudioCallback(audio);
    host.emit("start-audio-recording", {});
    // The focus listener that failed to go away is the only one left over; audio is heard once.
    expect(audio).toHaveBeenCalledOnce();
  });

  it("stops at the first listener that cannot be set up", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const fresh = createShortcutBridge();
    let added = 0;
    vi.spyOn(window, "addEventListener").mockImplementation(() => {
      if (++added === 3) throw new Error("refused");
    });
    await fresh.setUpListeners();
    expect(added).toBe(3);
    expect(error).toHaveBeenCalledWith("Failed to setup event listeners:", expect.any(Error));
  });
});

describe("useShortcutBridge", () => {
  it("asks the host about and sends the shortcut table, answering false or null when it cannot", async () => {
    vi.useRealTimers();
    host
      .answer("check_shortcuts_registered", true)
      .answer("get_registered_shortcuts", { toggle_window: "ctrl+backslash" })
      .answer("update_shortcuts", null);
    const { result } = renderHook(() => useShortcutBridge());
    await expect(result.current.checkShortcutsRegistered()).resolves.toBe(true);
    await expect(result.current.getShortcuts()).resolves.toEqual({ toggle_window: "ctrl+backslash" });
    await expect(result.current.updateShortcuts()).resolves.toBe(true);
    expect(host.callsOf("update_shortcuts")[0]?.args.config).toMatchObject({
      bindings: { toggle_window: { key: "ctrl+backslash" } },
      customActions: [],
    });

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    for (const cmd of ["check_shortcuts_registered", "get_registered_shortcuts", "update_shortcuts"])
      host.fail(cmd, "Some shortcuts could not be registered: x");
    await expect(result.current.checkShortcutsRegistered()).resolves.toBe(false);
    await expect(result.current.getShortcuts()).resolves.toBeNull();
    await expect(result.current.updateShortcuts()).resolves.toBe(false);
    expect(error.mock.calls.map(([text]) => text as string)).toEqual([
      "Failed to check shortcuts:",
      "Failed to get shortcuts:",
      "Failed to update shortcuts:",
    ]);
  });

  it("delivers each event once to the window's registry though two views use the hook", async () => {
    vi.useRealTimers();
    const first = renderHook(() => useShortcutBridge());
    renderHook(() => useShortcutBridge());
    // Queued behind the two views' set-ups, so it resolves once they are done.
    await ShortcutBridge.setUpListeners();
    const systemAudio = vi.fn();
    first.result.current.registerSystemAudioCallback(systemAudio);
    host.emit("toggle-system-audio");
    // Unmounting leaves the window's listeners in place.
    first.unmount();
    host.emit("toggle-system-audio");
    expect(systemAudio).toHaveBeenCalledTimes(2);
    first.result.current.registerSystemAudioCallback(null);
  });
});
