import { Loader2, Send, Square } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";
import { type AudioRecording, type RecordingEnd, startAudioRecording } from "@/ai/speech/audioRecording";
import { fetchTranscription } from "@/ai/speech/fetchTranscription";
import { microphoneLevels } from "@/ai/speech/microphone";
import { useApp } from "@/core/useApp";
import { AudioVisualizer } from "@/ui/AudioVisualizer";
import { Button } from "@/ui/Button";

/** The longest recording; it is sent by itself when it gets there. */
export const MAX_RECORDING_MS = 180_000;
const CLOCK_TICK_MS = 100;

interface VoiceRecorderProps {
  onTranscriptionComplete: (text: string) => void;
  /** Called when the recorder closes without a text; with the reason when recording or transcribing failed. */
  onCancel: (error?: string) => void;
}

/** Records the microphone (through the host) while shown, and turns the recording into text on "Send to AI". */
export function VoiceRecorder({ onTranscriptionComplete, onCancel }: VoiceRecorderProps) {
  const { selectedAudioDevices, allSttProviders, selectedSttProvider } = useApp();
  // The host's recording once it runs.
  const [recordingId, setRecordingId] = useState<number | null>(null);
  const isRecording = recordingId !== null;
  const levels = useMemo(
    () => (recordingId === null ? undefined : microphoneLevels(recordingId)),
    [recordingId],
  );
  const [elapsedMs, setElapsedMs] = useState(0);
  const [isSending, setIsSending] = useState(false);
  const taken = useRef<AudioRecording | null>(null);
  const sending = useRef(false);
  const startedAt = useRef(0);
  // The callbacks as last rendered: the recording outlives the render that started it.
  const callbacks = useRef({ onTranscriptionComplete, onCancel });
  const speech = useRef({ allSttProviders, selectedSttProvider });
  useEffect(() => {
    callbacks.current = { onTranscriptionComplete, onCancel };
    speech.current = { allSttProviders, selectedSttProvider };
  });

  const releaseAll = useCallback(() => {
    taken.current?.cancel();
    taken.current = null;
  }, []);

  const send = useCallback(async () => {
    const recording = taken.current;
    if (sending.current || !recording) return;
    sending.current = true;
    setIsSending(true);
    taken.current = null;
    try {
      const audio = await recording.finish();
      const hosted = isHostedModeEnabled();
      const { allSttProviders: providers, selectedSttProvider: selection } = speech.current;
      const text = await fetchTranscription({
        provider: hosted ? undefined : providers.find(({ id }) => id === selection.provider),
        selectedProvider: selection,
        audio,
      });
      callbacks.current.onTranscriptionComplete(text);
    } catch (failure) {
      console.error("Transcription failed:", failure);
      callbacks.current.onCancel(errorText(failure) || "Transcription failed");
    }
  }, []);

  useEffect(() => {
    let shown = true;
    let endedByItself = false;
    // What the host recorded up to its limit, or until the microphone went away, is sent all the same.
    const onEndedByItself = (end: RecordingEnd) => {
      if (end === "device-lost") console.warn("The microphone went away; sending what was recorded");
      endedByItself = true;
      void send();
    };
    void (async () => {
      try {
        const recording = await startAudioRecording(selectedAudioDevices.input, onEndedByItself);
        taken.current = recording;
        if (!shown) return releaseAll();
        startedAt.current = Date.now();
        setRecordingId(recording.id);
        // The host may end a recording before its start answers (a device gone at once): that end came
        // while there was no recording here to send.
        if (endedByItself) void send();
      } catch (failure) {
        console.error("Failed to start recording:", failure);
        releaseAll();
        // The user asked for a recording: a refusal says why there is none.
        if (shown) callbacks.current.onCancel(errorText(failure) || "Failed to start recording");
      }
    })();
    // A recorder closed while its start is pending cancels the recording once the start answers.
    return () => {
      shown = false;
      if (!sending.current) releaseAll();
    };
    // The microphone is chosen once, when the recorder opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!isRecording || isSending) return;
    const clock = setInterval(() => {
      const elapsed = Date.now() - startedAt.current;
      setElapsedMs(Math.min(elapsed, MAX_RECORDING_MS));
      if (elapsed >= MAX_RECORDING_MS) void send();
    }, CLOCK_TICK_MS);
    return () => clearInterval(clock);
  }, [isRecording, isSending, send]);

  const stop = () => {
    releaseAll();
    onCancel();
  };

  return (
    <div className="flex w-full items-center gap-3" data-slot="voice-recorder">
      <div className="min-w-0 flex-1">
        {isRecording ? (
          <AudioVisualizer levels={levels} isRecording />
        ) : (
          <span className="text-sm text-muted-foreground">Initializing...</span>
        )}
      </div>
      <span className="size-2.5 shrink-0 animate-pulse rounded-full bg-red-500" aria-hidden />
      <span className="shrink-0 font-mono text-sm tabular-nums">
        {clock(elapsedMs)} <span className="text-muted-foreground">/ 3:00</span>
      </span>
      <Button
        size="icon"
        variant="outline"
        title="Stop recording"
        aria-label="Stop recording"
        onClick={stop}
        disabled={isSending}
      >
        <Square />
      </Button>
      <Button size="sm" onClick={() => void send()} disabled={isSending}>
        {isSending ? <Loader2 className="animate-spin" /> : <Send />}
        {isSending ? "Sending..." : "Send to AI"}
      </Button>
    </div>
  );
}

/** Minutes and two-digit seconds, "2:05". */
function clock(milliseconds: number): string {
  const seconds = Math.floor(milliseconds / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
