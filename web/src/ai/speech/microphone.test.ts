import { afterEach, describe, expect, it, vi } from "vitest";

import { openMicrophone } from "@/ai/speech/microphone";
import { installFakeMicrophones } from "@test/fakeMedia";

afterEach(() => vi.unstubAllGlobals());

const INPUTS = [
  { deviceId: "hash-default", label: "Built-in Audio Analog Stereo" },
  { deviceId: "hash-usb", label: "USB Headset Mono" },
];

describe("openMicrophone", () => {
  it.each([
    ["no choice", { id: "", name: "" }, "hash-default", 1],
    ['the "default" choice', { id: "default", name: "Default" }, "hash-default", 1],
    ["a choice no longer connected", { id: "alsa_input.gone", name: "Gone Mic" }, "hash-default", 1],
    [
      "the chosen device, found by its label",
      { id: "alsa_input.usb", name: "USB Headset Mono" },
      "hash-usb",
      2,
    ],
  ])("with %s records from %s", async (_, choice, deviceId, opens) => {
    const { opened } = installFakeMicrophones(INPUTS);
    const stream = await openMicrophone(choice);

    expect(stream.getAudioTracks()[0]?.getSettings().deviceId).toBe(deviceId);
    expect(opened).toHaveLength(opens);
    // Only the stream handed back stays open.
    expect(opened.map(({ stopped }) => stopped())).toEqual(opened.map((_, index) => index < opens - 1));
    expect(opened.at(-1)?.constraints.audio).toMatchObject({
      echoCancellation: false,
      noiseSuppression: false,
      autoGainControl: false,
    });
  });
});
