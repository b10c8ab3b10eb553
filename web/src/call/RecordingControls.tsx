import { Loader2, Mic, Square, X } from "lucide-react";
import { memo } from "react";

import { KeyHint } from "@/call/KeyHint";
import { Button } from "@/ui/Button";
import { Progress } from "@/ui/Progress";

export interface RecordingControlsProps {
  isVadMode: boolean;
  isRecording: boolean;
  isProcessing: boolean;
  isAIProcessing: boolean;
  /** Whole seconds recorded so far. */
  recordingProgress: number;
  /** Seconds after which the host ends the recording on its own. */
  maxDuration: number;
  onStartRecording: () => void;
  onStopAndSend: () => void;
  onIgnore: () => void;
}

function ManualControls({
  isRecording,
  isProcessing,
  isAIProcessing,
  recordingProgress,
  maxDuration,
  onStartRecording,
  onStopAndSend,
  onIgnore,
}: Omit<RecordingControlsProps, "isVadMode">) {
  if (isProcessing || isAIProcessing) {
    return (
      <div className="flex items-center justify-end gap-1.5 text-xs text-muted-foreground">
        <Loader2 className="size-3.5 animate-spin" />
        {isProcessing ? "Transcribing..." : "Generating..."}
      </div>
    );
  }
  if (isRecording) {
    return (
      <div className="flex flex-col gap-2">
        <div className="flex gap-2">
          <Button variant="outline" className="flex-1" onClick={onIgnore}>
            <X />
            Discard
          </Button>
          <Button className="flex-1" onClick={onStopAndSend}>
            <Square />
            Stop & Send
          </Button>
        </div>
        <Progress
          value={(recordingProgress / maxDuration) * 100}
          className="h-1 bg-red-500/20"
          indicatorClassName="bg-red-500"
        />
        <div className="flex items-center justify-between text-xs text-muted-foreground">
          <span className="flex items-center gap-1.5">
            <span className="size-2 animate-pulse rounded-full bg-red-500" aria-hidden="true" />
            Recording {recordingProgress}s
          </span>
          <span>{maxDuration}s max</span>
        </div>
        <div className="flex justify-center gap-3 text-[10px] text-muted-foreground">
          <span className="flex items-center gap-1">
            <KeyHint>Enter</KeyHint> send
          </span>
          <span className="flex items-center gap-1">
            <KeyHint>Esc</KeyHint> discard
          </span>
        </div>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-2">
      <Button className="w-full" onClick={onStartRecording}>
        <Mic />
        Start Recording
      </Button>
      <div className="flex justify-center gap-1 text-[10px] text-muted-foreground">
        <KeyHint>Space</KeyHint>/<KeyHint>Enter</KeyHint> start
      </div>
    </div>
  );
}

/** The manual recording's buttons, progress and key hints; empty in auto-detect mode. */
export const RecordingControls = memo(function RecordingControls({
  isVadMode,
  ...manual
}: RecordingControlsProps) {
  return (
    <div data-slot="recording-controls" className="rounded-xl border border-border p-3 empty:hidden">
      {!isVadMode && <ManualControls {...manual} />}
    </div>
  );
});
