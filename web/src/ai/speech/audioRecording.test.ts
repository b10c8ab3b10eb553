import { describe, expect, it, vi } from "vitest";

import { startAudioRecording } from "@/ai/speech/audioRecording";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { fakeHostMicrophone } from "@test/fakeHostMicrophone";

const host = fakeHostPerTest("dashboard");

describe("startAudioRecording", () => {
  it.each([
    ["no choice", { id: "", name: "" }, {}],
    ['the "default" choice', { id: "default", name: "Default" }, {}],
    ["a chosen device", { id: "alsa_input.usb", name: "USB Headset Mono" }, { deviceId: "alsa_input.usb" }],
  ])("with %s asks the host for %j", async (_, choice, args) => {
    const microphone = fakeHostMicrophone(host());
    const recording = await startAudioRecording(choice, vi.fn());
    expect(microphone.starts).toEqual([args]);
    recording.cancel();
  });

  it("gives the host's WAV file of the whole recording once stopped", async () => {
    const microphone = fakeHostMicrophone(host());
    const recording = await startAudioRecording({ id: "", name: "" }, vi.fn());
    microphone.hear("speech");

    const file = await recording.finish();

    expect(recording.mimeType).toBe("audio/wav");
    expect(file.type).toBe("audio/wav");
    expect(await file.text()).toBe("speech");
    expect(microphone.isRecording()).toBe(false);
  });

  it.each(["limit", "device-lost"] as const)(
    "tells of a recording the host ended by itself (%s), and still gives its file",
    async (reason) => {
      const microphone = fakeHostMicrophone(host());
      const ended = vi.fn();
      const recording = await startAudioRecording({ id: "", name: "" }, ended);
      microphone.hear("what was said");
      microphone.endByItself(reason);
      expect(ended).toHaveBeenCalledWith(reason);

      expect(await (await recording.finish()).text()).toBe("what was said");
    },
  );

  it("hears an end that comes before the start's answer, and no other recording's", async () => {
    const microphone = fakeHostMicrophone(host());
    microphone.holdStarts();
    const ended = vi.fn();
    const starting = startAudioRecording({ id: "", name: "" }, ended);
    await vi.waitFor(() => expect(microphone.starts).toHaveLength(1));
    microphone.orphanEnds("limit", "another page's");
    microphone.hear("said at once");
    microphone.endByItself("device-lost");
    microphone.answerStarts();
    const recording = await starting;

    expect(ended.mock.calls).toEqual([["device-lost"]]);
    expect(await (await recording.finish()).text()).toBe("said at once");
  });

  it("rejects with the host's refusal of a start, and hears nothing of a later recording", async () => {
    const microphone = fakeHostMicrophone(host());
    host().fail(
      "start_microphone_recording",
      "Failed to access the microphone: No default input device found",
    );
    const ended = vi.fn();
    await expect(startAudioRecording({ id: "", name: "" }, ended)).rejects.toBe(
      "Failed to access the microphone: No default input device found",
    );
    microphone.endByItself("limit");
    expect(ended).not.toHaveBeenCalled();
  });

  it("drops the recording on cancel", async () => {
    const microphone = fakeHostMicrophone(host());
    const ended = vi.fn();
    const recording = await startAudioRecording({ id: "", name: "" }, ended);
    recording.cancel();
    await vi.waitFor(() => expect(microphone.cancels()).toBe(1));
    expect(host().callsOf("stop_microphone_recording")).toEqual([]);
  });
});
