import type { AudioDeviceChoice } from "@/core/selectedAudioDevices";
import { blobFromBase64 } from "@/platform/blobContents";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";

/** Why the host ended a recording by itself: its time limit, or its device went away. */
export type RecordingEnd = "limit" | "device-lost";

/** A recording of the microphone in progress, made by the host. */
export interface AudioRecording {
  /** The type of the file that `finish` gives. */
  readonly mimeType: string;
  /** Ends the recording and gives all of it as one file; also after the host ended it by itself. */
  finish(): Promise<Blob>;
  /** Ends the recording and drops it. */
  cancel(): void;
}

const FILE_EVENT = "microphone-recording";
const ENDED_EVENT = "microphone-recording-ended";
/** The host answers a stop once the file is on its way: this is only the bound of a lost event. */
const FILE_WAIT_MS = 5000;

/**
 * Records the chosen microphone (else the default one) through the host: the web view's own media stack is
 * never used, as its GStreamer road could freeze the web process that every window shares. The host sends
 * the WAV file as held bytes, so passing it on to speech-to-text copies nothing back.
 */
export async function startAudioRecording(
  choice: AudioDeviceChoice,
  onEndedByItself: (end: RecordingEnd) => void,
): Promise<AudioRecording> {
  let arrived: (file: Blob) => void = () => {};
  const file = new Promise<Blob>((resolve) => (arrived = resolve));
  const unlisten: UnlistenFn[] = [
    await listen<string>(FILE_EVENT, ({ payload }) => arrived(blobFromBase64(payload, "audio/wav"))),
    await listen<{ reason: string }>(ENDED_EVENT, ({ payload }) => {
      if (payload.reason === "limit" || payload.reason === "device-lost") onEndedByItself(payload.reason);
    }),
  ];
  const stopListening = () => unlisten.splice(0).forEach((stop) => stop());
  const deviceId = choice.id && choice.id !== "default" ? choice.id : undefined;
  try {
    await invoke("start_microphone_recording", deviceId ? { deviceId } : {});
  } catch (failure) {
    stopListening();
    throw failure;
  }
  return {
    mimeType: "audio/wav",
    async finish() {
      try {
        // A recording the host ended by itself has sent its file already; the stop then finds none running.
        const refusal = await invoke("stop_microphone_recording").then(
          () => undefined,
          (failure: unknown) => failure ?? "Recording failed",
        );
        return await within(file, FILE_WAIT_MS, refusal ?? "The recording did not arrive");
      } finally {
        stopListening();
      }
    },
    cancel() {
      stopListening();
      invoke("cancel_microphone_recording").catch((failure: unknown) =>
        console.error("Failed to cancel recording:", failure),
      );
    },
  };
}

function within<T>(promise: Promise<T>, milliseconds: number, failure: unknown): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(
      () => reject(failure instanceof Error ? failure : new Error(String(failure))),
      milliseconds,
    );
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
