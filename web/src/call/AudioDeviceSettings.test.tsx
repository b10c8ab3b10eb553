import { act, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { AudioDeviceSettings } from "@/call/AudioDeviceSettings";
import type { AudioDevice } from "@/call/audioDevices";
import { AppContext } from "@/core/appContext";
import type { SelectedAudioDevices } from "@/core/selectedAudioDevices";
import { StorageKeys } from "@/core/storageKeys";
import { appContextValue } from "@test/appContextValue";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();
// The views wait on the fake host through the real platform layer, which a busy machine slows down.
configure({ asyncUtilTimeout: 10_000 });

const MICROPHONES: AudioDevice[] = [
  { id: "alsa_input.usb", name: "USB Headset", is_default: false },
  { id: "alsa_input.pci", name: "Built-in Microphone", is_default: true },
];
const OUTPUTS: AudioDevice[] = [
  { id: "alsa_output.pci.monitor", name: "Built-in Speakers", is_default: false },
  { id: "bluez_sink.monitor", name: "Headphones", is_default: true },
];

const STORED: SelectedAudioDevices = {
  input: { id: "alsa_input.usb", name: "USB Headset" },
  output: { id: "alsa_output.pci.monitor", name: "Built-in Speakers" },
};

beforeEach(() => {
  localStorage.clear();
  host().answer("get_input_devices", MICROPHONES).answer("get_output_devices", OUTPUTS);
});

/** The view under a context that keeps the choice as the app's provider does; returns the latest choice. */
async function renderSettings(initial: SelectedAudioDevices) {
  const current: { devices: SelectedAudioDevices; choose: (devices: SelectedAudioDevices) => void } = {
    devices: initial,
    choose: () => {},
  };
  function Context() {
    const [selectedAudioDevices, setSelectedAudioDevices] = useState(initial);
    current.devices = selectedAudioDevices;
    current.choose = setSelectedAudioDevices;
    return (
      <AppContext.Provider value={appContextValue({ selectedAudioDevices, setSelectedAudioDevices })}>
        <AudioDeviceSettings />
      </AppContext.Provider>
    );
  }
  render(<Context />);
  await screen.findByText(/USB Headset|Built-in Microphone|No microphones found|Select a microphone/);
  await act(() => Promise.resolve());
  return current;
}

function stored(): unknown {
  const text = localStorage.getItem(StorageKeys.SELECTED_AUDIO_DEVICES);
  return text === null ? null : JSON.parse(text);
}

function section(title: string) {
  return screen.getByRole("heading", { name: title }).closest("section") as HTMLElement;
}

describe("AudioDeviceSettings", { timeout: 30_000 }, () => {
  it("changes and writes nothing when both chosen devices are still there", async () => {
    const current = await renderSettings(STORED);
    expect(current.devices).toEqual(STORED);
    expect(stored()).toBeNull();
    expect(within(section("Microphone")).getByRole("combobox")).toHaveTextContent("USB Headset");
    expect(within(section("System Audio")).getByRole("combobox")).toHaveTextContent("Built-in Speakers");
  });

  it.each([
    [
      "a gone output falls back to the default output, the input stays",
      { ...STORED, output: { id: "gone.monitor", name: "Old Dock" } },
      { ...STORED, output: { id: "bluez_sink.monitor", name: "Headphones" } },
    ],
    [
      "nothing chosen yet takes both defaults",
      { input: { id: "", name: "" }, output: { id: "", name: "" } },
      {
        input: { id: "alsa_input.pci", name: "Built-in Microphone" },
        output: { id: "bluez_sink.monitor", name: "Headphones" },
      },
    ],
    [
      "a choice stored by hand without its directions reads as none",
      {} as SelectedAudioDevices,
      {
        input: { id: "alsa_input.pci", name: "Built-in Microphone" },
        output: { id: "bluez_sink.monitor", name: "Headphones" },
      },
    ],
  ])("%s, in the context and in storage", async (_, initial, expected) => {
    const current = await renderSettings(initial);
    expect(current.devices).toEqual(expected);
    expect(stored()).toEqual(expected);
  });

  it("falls back to the first device when none is the default, and to no device on an empty list", async () => {
    host()
      .answer("get_input_devices", [])
      .answer(
        "get_output_devices",
        OUTPUTS.map((device) => ({ ...device, is_default: false })),
      );
    const current = await renderSettings({
      input: { id: "gone", name: "" },
      output: { id: "gone", name: "" },
    });
    expect(current.devices).toEqual({
      input: { id: "", name: "" },
      output: { id: "alsa_output.pci.monitor", name: "Built-in Speakers" },
    });
    const microphone = within(section("Microphone"));
    expect(microphone.getByRole("combobox")).toBeDisabled();
    expect(microphone.getByRole("combobox")).toHaveTextContent("No microphones found");
    expect(
      microphone.getByText("⚠️ Click the refresh button to load your microphone devices."),
    ).toBeVisible();
    const output = within(section("System Audio"));
    expect(output.getByRole("combobox")).toBeEnabled();
    expect(output.queryByText(/Click the refresh button/)).not.toBeInTheDocument();
  });

  it("stores a choice and shows the notice for three seconds", async () => {
    await renderSettings(STORED);
    const microphone = within(section("Microphone"));
    await userEvent.click(microphone.getByRole("combobox"));
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "USB Headset",
      "Built-in Microphone (Default)",
    ]);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      fireEvent.click(screen.getByRole("option", { name: "Built-in Microphone (Default)" }));
      expect(stored()).toEqual({ ...STORED, input: { id: "alsa_input.pci", name: "Built-in Microphone" } });
      expect(microphone.getByRole("status")).toHaveTextContent(
        "✓ Microphone changed successfully!Using: Built-in Microphone",
      );
      expect(within(section("System Audio")).queryByRole("status")).not.toBeInTheDocument();
      act(() => {
        vi.advanceTimersByTime(2999);
      });
      expect(microphone.getByRole("status")).toBeInTheDocument();
      act(() => {
        vi.advanceTimersByTime(1);
      });
      expect(microphone.queryByRole("status")).not.toBeInTheDocument();
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps the lists and the choice when the host cannot list, and loads again on refresh", async () => {
    host().fail("get_output_devices", "Failed to get output devices: connection refused");
    const current = await renderSettings(STORED);
    expect(logged("error")).toEqual(["Error loading audio devices:"]);
    expect(current.devices).toEqual(STORED);
    expect(within(section("Microphone")).getByRole("combobox")).toHaveTextContent("No microphones found");

    host().answer("get_output_devices", OUTPUTS);
    fireEvent.click(
      within(section("System Audio")).getByRole("button", { name: "Refresh output device list" }),
    );
    await waitFor(() =>
      expect(within(section("Microphone")).getByRole("combobox")).toHaveTextContent("USB Headset"),
    );
    expect(host().callsOf("get_input_devices")).toHaveLength(2);
  });

  it("says a choice another window made is not in the list on screen", async () => {
    const current = await renderSettings(STORED);
    act(() => current.choose({ ...STORED, input: { id: "alsa_input.new", name: "New Mic" } }));
    expect(within(section("Microphone")).getByRole("combobox")).toHaveTextContent("Select a microphone");
  });
});
