import { afterEach, describe, expect, it, vi } from "vitest";

import { startAudioRecording } from "@/ai/speech/audioRecording";

/** A media recorder that hands over one piece per `deliver` and its last piece only when it stops. */
class PiecewiseRecorder extends EventTarget {
  static supported = ["audio/ogg"];
  static isTypeSupported(type: string) {
    return PiecewiseRecorder.supported.includes(type);
  }
  static last: PiecewiseRecorder | null = null;
  state: "inactive" | "recording" = "inactive";
  timeslice = 0;
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  constructor(
    readonly stream: MediaStream,
    readonly options: MediaRecorderOptions,
  ) {
    super();
    PiecewiseRecorder.last = this;
  }
  start(timeslice: number) {
    this.state = "recording";
    this.timeslice = timeslice;
  }
  deliver(text: string) {
    this.ondataavailable?.({ data: new Blob([text]) });
  }
  stop() {
    setTimeout(() => {
      this.deliver("tail");
      this.state = "inactive";
      this.dispatchEvent(new Event("stop"));
    }, 5);
  }
}

afterEach(() => vi.unstubAllGlobals());

describe("startAudioRecording with a media recorder", () => {
  it("takes the last piece, which arrives on stopping, into the file, and drops empty pieces", async () => {
    vi.stubGlobal("MediaRecorder", PiecewiseRecorder);
    const recording = await startAudioRecording({} as MediaStream);
    const recorder = PiecewiseRecorder.last!;
    recorder.deliver("head-");
    recorder.deliver("");

    const file = await recording.finish();

    expect(recording.mimeType).toBe("audio/ogg");
    expect(recorder).toMatchObject({ timeslice: 100, state: "inactive", options: { mimeType: "audio/ogg" } });
    expect(file.type).toBe("audio/ogg");
    expect(await file.text()).toBe("head-tail");
  });

  it("prefers webm where the browser has it", async () => {
    vi.stubGlobal("MediaRecorder", PiecewiseRecorder);
    PiecewiseRecorder.supported = ["audio/ogg", "audio/webm"];
    const recording = await startAudioRecording({} as MediaStream);
    expect(recording.mimeType).toBe("audio/webm");
    recording.cancel();
  });
});
