import type { CommandArgs, FakeHost } from "@test/fakeHost";

type End = "stopped" | "limit" | "device-lost";

/**
 * The host's microphone recording as the pages see it: a start opens it under a new id (a second one is
 * refused) and answers the id, `hear` adds what the microphone picks up, a stop or an end by itself emits
 * "microphone-recording-ended" and then the recording as Base64 text (here simply the bytes of what was
 * heard), both with the id; a cancel drops it. `orphanEnds` plays a recording another page left behind
 * ending by itself: its events carry an id of their own.
 */
export function fakeHostMicrophone(host: FakeHost) {
  let heard = "";
  let recording: number | null = null;
  let lastId = 0;
  const starts: CommandArgs[] = [];
  let cancels = 0;
  const emitEnd = (recordingId: number, reason: End, what: string) => {
    host.emit("microphone-recording-ended", { recordingId, reason, durationMs: what.length });
    host.emit("microphone-recording", { recordingId, data: btoa(what) });
  };
  const end = (reason: End) => {
    const id = recording!;
    recording = null;
    emitEnd(id, reason, heard);
  };
  const running = (args: CommandArgs) => recording !== null && args.recordingId === recording;
  // While held, starts wait (as for a device that takes its time to open) until answerStarts.
  let heldStarts: (() => void)[] | null = null;
  host.answer("start_microphone_recording", async (args: CommandArgs) => {
    if (recording !== null) throw new Error("Microphone recording already running");
    const id = (recording = ++lastId);
    heard = "";
    starts.push(args);
    if (heldStarts) await new Promise<void>((resolve) => heldStarts!.push(resolve));
    return id;
  });
  host.answer("stop_microphone_recording", (args: CommandArgs) => {
    if (!running(args)) throw new Error("No microphone recording running");
    end("stopped");
    return null;
  });
  host.answer("cancel_microphone_recording", (args: CommandArgs) => {
    if (!running(args)) return null;
    cancels += 1;
    recording = null;
    return null;
  });
  return {
    starts,
    hear: (text: string) => (heard += text),
    endByItself: (reason: Exclude<End, "stopped">) => end(reason),
    orphanEnds: (reason: Exclude<End, "stopped">, what: string) => emitEnd(++lastId, reason, what),
    holdStarts: () => (heldStarts = []),
    /** Answers the starts held so far; later ones are answered at once. */
    answerStarts: () => {
      const waiting = heldStarts ?? [];
      heldStarts = null;
      waiting.forEach((answer) => answer());
    },
    isRecording: () => recording !== null,
    cancels: () => cancels,
  };
}
