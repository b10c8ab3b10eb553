/** What a key press does to a manual recording. */
export type RecordingKeyAction = "start" | "stopAndSend" | "discard";

/** The part of the call's state that decides whether and how a key drives the manual recording. */
export interface RecordingKeyState {
  isPopoverOpen: boolean;
  isContinuousMode: boolean;
  isProcessing: boolean;
  isAIProcessing: boolean;
  isRecordingInContinuousMode: boolean;
}

type KeyPress = Pick<KeyboardEvent, "key" | "shiftKey" | "metaKey" | "ctrlKey" | "target">;

/** The recording action of a key press, or null when the press is not the recording's. */
export function recordingKeyAction(press: KeyPress, state: RecordingKeyState): RecordingKeyAction | null {
  if (!state.isPopoverOpen || !state.isContinuousMode) return null;
  if (state.isProcessing || state.isAIProcessing) return null;
  const recording = state.isRecordingInContinuousMode;
  const command = press.metaKey || press.ctrlKey;
  switch (press.key) {
    case "Enter":
      if (press.shiftKey || command) return null;
      return recording ? "stopAndSend" : "start";
    case "Escape":
      return recording ? "discard" : null;
    case " ":
      return !recording && !command && !isTextField(press.target) ? "start" : null;
    default:
      return null;
  }
}

/** How far, in pixels, a key press scrolls the call's scroll area; 0 for keys that do not scroll it. */
export function scrollKeyStep(key: string): number {
  if (key === "ArrowDown") return SCROLL_STEP;
  if (key === "ArrowUp") return -SCROLL_STEP;
  return 0;
}

const SCROLL_STEP = 100;

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
}
