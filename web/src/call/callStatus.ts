/** The call state that the call button and the status strip read. */
export interface CallStatusFlags {
  setupRequired: boolean;
  error: string;
  isProcessing: boolean;
  isAIProcessing: boolean;
  capturing: boolean;
  /** The host captures for the call: a manual call only while it records. */
  listening: boolean;
}

export type CallButtonLook = "setup" | "error" | "processing" | "capturing" | "idle";

export interface CallButtonStatus {
  look: CallButtonLook;
  tooltip: string;
}

/** What the call button shows, the first that applies: set-up, error, transcription, running call, idle. */
export function callButtonStatus({
  setupRequired,
  error,
  isProcessing,
  capturing,
}: Omit<CallStatusFlags, "isAIProcessing" | "listening">): CallButtonStatus {
  if (setupRequired) return { look: "setup", tooltip: "Setup required - Click for instructions" };
  if (error) return { look: "error", tooltip: `Error: ${error}` };
  if (isProcessing) return { look: "processing", tooltip: "Transcribing audio..." };
  if (capturing) return { look: "capturing", tooltip: "Stop system audio capture" };
  return { look: "idle", tooltip: "Start system audio capture" };
}

export type StatusEntry =
  | { kind: "error"; text: string }
  | { kind: "generating"; text: "Generating response..." }
  | { kind: "transcribing"; text: "Transcribing..." }
  | { kind: "listening"; text: "Listening..." };

/**
 * The one entry of the status strip, or null for none. An error is left to the set-up view while set-up is
 * required, so the strip then shows the next entry that applies. A call the host does not capture for (a refused
 * start, a manual call between its recordings) shows no "Listening...".
 */
export function statusEntry({
  setupRequired,
  error,
  isProcessing,
  isAIProcessing,
  listening,
}: Omit<CallStatusFlags, "capturing">): StatusEntry | null {
  if (error && !setupRequired) return { kind: "error", text: error };
  if (isAIProcessing) return { kind: "generating", text: "Generating response..." };
  if (isProcessing) return { kind: "transcribing", text: "Transcribing..." };
  if (listening) return { kind: "listening", text: "Listening..." };
  return null;
}
