import { vi } from "vitest";

// The page's own event class: a recorder stopped at the end of a test delivers its "stop" after the test's
// window is gone, when the global `Event` is no longer the one this recorder's dispatch accepts.
const PageEvent = Event;

/**
 * A media recorder as a browser with recorder formats has one: one piece per `deliver`, the last piece only
 * once it is stopped (as real recorders do), then "stop".
 */
export class FakeMediaRecorder extends EventTarget {
  static supported = ["audio/webm"];
  static isTypeSupported(type: string) {
    return FakeMediaRecorder.supported.includes(type);
  }
  static latest: FakeMediaRecorder | null = null;
  state: "inactive" | "recording" = "inactive";
  timeslice = 0;
  ondataavailable: ((event: { data: Blob }) => void) | null = null;
  readonly stream: MediaStream;
  readonly options: MediaRecorderOptions;
  constructor(stream: MediaStream, options: MediaRecorderOptions) {
    super();
    this.stream = stream;
    this.options = options;
    FakeMediaRecorder.latest = this;
  }
  start(timeslice: number) {
    this.state = "recording";
    this.timeslice = timeslice;
  }
  deliver(text: string) {
    this.ondataavailable?.({ data: new Blob([text]) });
  }
  stop() {
    if (this.state === "inactive") return;
    setTimeout(() => {
      this.deliver("tail");
      this.state = "inactive";
      this.dispatchEvent(new PageEvent("stop"));
    }, 5);
  }
}

export interface FakeInput {
  deviceId: string;
  label: string;
}

/**
 * The browser's microphones: `getUserMedia` opens the asked device (the first one by default) as a stream
 * whose track records whether it was stopped. Returns what the page opened.
 */
export function installFakeMicrophones(
  inputs: FakeInput[] = [{ deviceId: "default-hash", label: "Default" }],
) {
  const opened: Array<{ constraints: MediaStreamConstraints; deviceId: string; stopped: () => boolean }> = [];
  const getUserMedia = vi.fn((constraints: MediaStreamConstraints) => {
    const asked = (constraints.audio as MediaTrackConstraints).deviceId as { exact: string } | undefined;
    const device = asked ? inputs.find(({ deviceId }) => deviceId === asked.exact) : inputs[0];
    if (!device) return Promise.reject(new DOMException("No such device", "NotFoundError"));
    let stopped = false;
    const track = {
      stop: () => (stopped = true),
      getSettings: () => ({ deviceId: device.deviceId }),
    };
    opened.push({ constraints, deviceId: device.deviceId, stopped: () => stopped });
    return Promise.resolve({
      getTracks: () => [track],
      getAudioTracks: () => [track],
    } as unknown as MediaStream);
  });
  const enumerateDevices = vi.fn(() =>
    Promise.resolve(
      inputs.map(({ deviceId, label }) => ({ kind: "audioinput", deviceId, label, groupId: "" })),
    ),
  );
  // jsdom has no media devices at all; each install replaces the previous one.
  Object.defineProperty(navigator, "mediaDevices", {
    value: { getUserMedia, enumerateDevices },
    configurable: true,
  });
  vi.stubGlobal("MediaRecorder", FakeMediaRecorder);
  FakeMediaRecorder.supported = ["audio/webm"];
  return { opened, getUserMedia };
}
