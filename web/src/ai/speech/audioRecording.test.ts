import { afterEach, describe, expect, it, vi } from "vitest";

import { startAudioRecording } from "@/ai/speech/audioRecording";
import { FakeMediaRecorder } from "@test/fakeMedia";

afterEach(() => vi.unstubAllGlobals());

describe("startAudioRecording with a media recorder", () => {
  it("takes the last piece, which arrives on stopping, into the file, and drops empty pieces", async () => {
    vi.stubGlobal("MediaRecorder", FakeMediaRecorder);
    FakeMediaRecorder.supported = ["audio/ogg"];
    const recording = await startAudioRecording({} as MediaStream);
    const recorder = FakeMediaRecorder.latest!;
    recorder.deliver("head-");
    recorder.deliver("");

    const file = await recording.finish();

    expect(recording.mimeType).toBe("audio/ogg");
    expect(recorder).toMatchObject({ timeslice: 100, state: "inactive", options: { mimeType: "audio/ogg" } });
    expect(file.type).toBe("audio/ogg");
    expect(await file.text()).toBe("head-tail");
  });

  it("prefers webm where the browser has it", async () => {
    vi.stubGlobal("MediaRecorder", FakeMediaRecorder);
    FakeMediaRecorder.supported = ["audio/ogg", "audio/webm"];
    const recording = await startAudioRecording({} as MediaStream);
    expect(recording.mimeType).toBe("audio/webm");
    recording.cancel();
  });
});
