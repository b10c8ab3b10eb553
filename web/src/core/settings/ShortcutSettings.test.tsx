import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { ShortcutSettings } from "@/core/settings/ShortcutSettings";
import { getDefaultShortcutsConfig, getShortcutsConfig, setShortcutBinding } from "@/core/shortcutStore";
import { StorageKeys } from "@/core/storageKeys";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");

// The recorder focuses the window when it opens, which jsdom cannot do.
beforeEach(() => void vi.spyOn(window, "focus").mockImplementation(() => {}));

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

function card(name: string) {
  return screen.getByText(name).closest<HTMLElement>("[data-action]")!;
}

function sentConfigs() {
  return host()
    .callsOf("update_shortcuts")
    .map((call) => call.args.config);
}

async function record(name: string, keys: Partial<KeyboardEvent>) {
  fireEvent.click(within(card(name)).getByRole("button", { name: "Change" }));
  fireEvent.keyDown(window, keys);
  await act(async () => {
    fireEvent.click(within(card(name)).getByRole("button", { name: "Save" }));
    await Promise.resolve();
  });
}

function renderSettings() {
  host().answer("update_shortcuts", null).answer("validate_shortcut_key", true);
  return render(<ShortcutSettings />);
}

describe("ShortcutSettings", () => {
  it("lists every action with its stored or default key, the move binding with the arrows", () => {
    setShortcutBinding("toggle_window", "alt+k", false);
    renderSettings();
    expect(screen.getByText("7 shortcuts configured")).toBeInTheDocument();
    expect(within(card("Toggle Dashboard")).getByText("Ctrl + Shift + D")).toBeInTheDocument();
    expect(within(card("Move Window")).getByText("Ctrl + (← ↑ ↓ →)")).toBeInTheDocument();
    expect(within(card("Toggle Window")).getByText("Alt + K")).toBeInTheDocument();
    expect(card("Toggle Window")).toHaveClass("opacity-50");
  });

  it("stores a recorded key and sends the bindings alone, then closes the recorder", async () => {
    renderSettings();
    await record("Screenshot", { key: "p", ctrlKey: true, altKey: true });
    await waitFor(() => expect(sentConfigs()).toHaveLength(1));
    const [sent] = sentConfigs() as [{ bindings: Record<string, unknown> }];
    expect(Object.keys(sent)).toEqual(["bindings"]);
    expect(sent.bindings.screenshot).toEqual({ action: "screenshot", key: "ctrl+alt+p", enabled: true });
    expect(getShortcutsConfig().bindings.screenshot?.key).toBe("ctrl+alt+p");
    await waitFor(() => expect(within(card("Screenshot")).getByText("Ctrl + Alt + P")).toBeInTheDocument());
  });

  it("names the action that holds a key already, stores nothing and keeps the recorder open", async () => {
    renderSettings();
    await record("Screenshot", { key: "D", ctrlKey: true, shiftKey: true });
    expect(screen.getByRole("alert")).toHaveTextContent(
      'Shortcut "ctrl+shift+d" is already used by: Toggle Dashboard',
    );
    expect(sentConfigs()).toEqual([]);
    expect(localStorage.getItem(StorageKeys.SHORTCUTS)).toBeNull();
    expect(within(card("Screenshot")).getByRole("button", { name: "Save" })).toBeInTheDocument();
  });

  it("accepts a key whose holder is switched off", async () => {
    setShortcutBinding("toggle_dashboard", "ctrl+shift+d", false);
    renderSettings();
    await record("Screenshot", { key: "D", ctrlKey: true, shiftKey: true });
    await waitFor(() => expect(sentConfigs()).toHaveLength(1));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("switching an action off sends the whole table with that binding disabled", async () => {
    renderSettings();
    fireEvent.click(screen.getByRole("switch", { name: "Enable Voice Input" }));
    await waitFor(() => expect(sentConfigs()).toHaveLength(1));
    const { bindings } = sentConfigs()[0] as { bindings: Record<string, { enabled: boolean }> };
    expect(Object.keys(bindings)).toHaveLength(7);
    expect(bindings.audio_recording?.enabled).toBe(false);
    expect(bindings.screenshot?.enabled).toBe(true);
  });

  it("shows the host's refusal and keeps the new binding stored", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderSettings();
    host().fail(
      "update_shortcuts",
      "Some shortcuts could not be registered: screenshot (ctrl+alt+p) - taken",
    );
    await record("Screenshot", { key: "p", ctrlKey: true, altKey: true });
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Failed to apply shortcuts: Some shortcuts could not be registered: screenshot (ctrl+alt+p) - taken",
    );
    expect(getShortcutsConfig().bindings.screenshot?.key).toBe("ctrl+alt+p");
  });

  it("resets to the defaults, drops custom actions and sends the default bindings", async () => {
    localStorage.setItem(
      StorageKeys.SHORTCUTS,
      JSON.stringify({
        bindings: { screenshot: { action: "screenshot", key: "alt+p", enabled: false } },
        customActions: [
          {
            id: "wave",
            name: "Wave",
            description: "Waves",
            defaultKey: { macos: "", windows: "", linux: "" },
          },
        ],
      }),
    );
    renderSettings();
    expect(screen.getByText("8 shortcuts configured")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    await waitFor(() => expect(screen.getByText("7 shortcuts configured")).toBeInTheDocument());
    expect(sentConfigs()).toEqual([{ bindings: getDefaultShortcutsConfig().bindings }]);
    expect(within(card("Screenshot")).getByText("Ctrl + Shift + S")).toBeInTheDocument();
    expect(getShortcutsConfig()).toEqual(getDefaultShortcutsConfig());
  });

  it.each([
    ["no default key at all", {}],
    ["no default key for this platform", { defaultKey: { macos: "cmd+shift+w" } }],
    ["an empty default key", { defaultKey: { macos: "", windows: "", linux: "" } }],
  ])("shows a stored custom action with %s as not set until a key is recorded", async (_, defaults) => {
    localStorage.setItem(
      StorageKeys.SHORTCUTS,
      JSON.stringify({
        bindings: {},
        customActions: [{ id: "wave", name: "Wave", description: "Waves", ...defaults }],
      }),
    );
    renderSettings();
    expect(screen.getByText("8 shortcuts configured")).toBeInTheDocument();
    expect(within(card("Screenshot")).getByText("Ctrl + Shift + S")).toBeInTheDocument();
    expect(within(card("Wave")).getByText("Not set")).toBeInTheDocument();
    expect(card("Wave")).toHaveClass("opacity-50");
    const waveSwitch = screen.getByRole("switch", { name: "Enable Wave" });
    expect(waveSwitch).not.toBeChecked();
    expect(waveSwitch).toBeDisabled();

    await record("Wave", { key: "w", ctrlKey: true, altKey: true });
    await waitFor(() => expect(within(card("Wave")).getByText("Ctrl + Alt + W")).toBeInTheDocument());
    expect(getShortcutsConfig().bindings.wave).toEqual({ action: "wave", key: "ctrl+alt+w", enabled: true });
    expect(screen.getByRole("switch", { name: "Enable Wave" })).toBeChecked();
  });

  it("cancel closes the recorder and clears the errors", async () => {
    renderSettings();
    await record("Screenshot", { key: "D", ctrlKey: true, shiftKey: true });
    fireEvent.click(within(card("Screenshot")).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(within(card("Screenshot")).getByRole("button", { name: "Change" })).toBeInTheDocument();
  });
});
