import type { AudioDeviceChoice } from "@/core/selectedAudioDevices";
import { blobFromBase64 } from "@/platform/blobContents";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";

/** Why the host ended a recording by itself: its time limit, or its device went away. */
export type RecordingEnd = "limit" | "device-lost";

/** A recording of the microphone in progress, made by the host. */
export interface AudioRecording {
  /** The host's id of the recording, which each of its events carries. */
  readonly id: number;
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

interface RecordingEvent {
  recordingId: number;
}
interface EndedEvent extends RecordingEvent {
  reason: string;
}
interface FileEvent extends RecordingEvent {
  data: string;
}

// The host records one microphone at a time: a start waits until the page's recording before it has been
// let go (its start refused, its stop or cancel answered), so that a recorder opened again at once (twice
// by the development build's effects) is not refused while the host still holds the one before.
let previousLetGo: Promise<void> = Promise.resolve();

/**
 * Records the chosen microphone (else the default one) through the host: the web view's own media stack is
 * never used, as its GStreamer road could freeze the web process that every window shares. The host sends
 * the WAV file as held bytes, so passing it on to speech-to-text copies nothing back. Only the events of
 * this recording are heard, whatever another recording sends.
 */
export async function startAudioRecording(
  choice: AudioDeviceChoice,
  onEndedByItself: (end: RecordingEnd) => void,
): Promise<AudioRecording> {
  let letGo: () => void = () => {};
  const before = previousLetGo;
  previousLetGo = new Promise((resolve) => (letGo = resolve));
  await before;

  let arrived: (file: Blob) => void = () => {};
  const file = new Promise<Blob>((resolve) => (arrived = resolve));
  let id: number | undefined;
  // Events that came before the start's answer told the id: the host may end a recording at once.
  const early: (() => void)[] = [];
  const ours = (payload: RecordingEvent, take: () => void) => {
    const takeIfOurs = () => {
      if (payload.recordingId === id) take();
    };
    if (id === undefined) early.push(takeIfOurs);
    else takeIfOurs();
  };
  const unlisten: UnlistenFn[] = [
    await listen<FileEvent>(FILE_EVENT, ({ payload }) =>
      ours(payload, () => arrived(blobFromBase64(payload.data, "audio/wav"))),
    ),
    await listen<EndedEvent>(ENDED_EVENT, ({ payload }) =>
      ours(payload, () => {
        if (payload.reason === "limit" || payload.reason === "device-lost") onEndedByItself(payload.reason);
      }),
    ),
  ];
  const stopListening = () => unlisten.splice(0).forEach((stop) => stop());
  const deviceId = choice.id && choice.id !== "default" ? choice.id : undefined;
  try {
    id = await invoke<number>("start_microphone_recording", deviceId ? { deviceId } : {});
  } catch (failure) {
    stopListening();
    letGo();
    throw failure;
  }
  early.splice(0).forEach((take) => take());
  const recordingId = id;
  return {
    id: recordingId,
    mimeType: "audio/wav",
    async finish() {
      try {
        // A recording the host ended by itself has sent its file already; the stop then finds none running.
        const refusal = await invoke("stop_microphone_recording", { recordingId }).then(
          () => undefined,
          (failure: unknown) => failure ?? "Recording failed",
        );
        return await within(file, FILE_WAIT_MS, refusal ?? "The recording did not arrive");
      } finally {
        stopListening();
        letGo();
      }
    },
    cancel() {
      stopListening();
      invoke("cancel_microphone_recording", { recordingId })
        .catch((failure: unknown) => console.error("Failed to cancel recording:", failure))
        .finally(letGo);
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
