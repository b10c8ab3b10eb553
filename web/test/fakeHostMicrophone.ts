import type { CommandArgs, FakeHost } from "@test/fakeHost";

type End = "stopped" | "limit" | "device-lost";

/**
 * The host's microphone recording as the pages see it: a start opens it (a second one is refused), `hear`
 * adds what the microphone picks up, a stop or an end by itself emits "microphone-recording-ended" and then
 * the recording as Base64 text (here simply the bytes of what was heard), a cancel drops it.
 */
export function fakeHostMicrophone(host: FakeHost) {
  let heard = "";
  let recording = false;
  const starts: CommandArgs[] = [];
  let cancels = 0;
  const end = (reason: End) => {
    recording = false;
    host.emit("microphone-recording-ended", { reason, durationMs: heard.length });
    host.emit("microphone-recording", btoa(heard));
  };
  host.answer("start_microphone_recording", (args: CommandArgs) => {
    if (recording) throw new Error("Microphone recording already running");
    recording = true;
    heard = "";
    starts.push(args);
    return null;
  });
  host.answer("stop_microphone_recording", () => {
    if (!recording) throw new Error("No microphone recording running");
    end("stopped");
    return null;
  });
  host.answer("cancel_microphone_recording", () => {
    if (recording) cancels += 1;
    recording = false;
    return null;
  });
  return {
    starts,
    hear: (text: string) => (heard += text),
    endByItself: (reason: Exclude<End, "stopped">) => end(reason),
    isRecording: () => recording,
    cancels: () => cancels,
  };
}
