import { describe, expect, it } from "vitest";

import { type RecordingKeyState, recordingKeyAction } from "@/call/callKeys";

const WAITING: RecordingKeyState = {
  isPopoverOpen: true,
  isContinuousMode: true,
  isProcessing: false,
  isAIProcessing: false,
  isRecordingInContinuousMode: false,
};
const RECORDING: RecordingKeyState = { ...WAITING, isRecordingInContinuousMode: true };

const press = (
  key: string,
  modifiers: Partial<Pick<KeyboardEvent, "shiftKey" | "metaKey" | "ctrlKey">> = {},
) => ({
  key,
  shiftKey: false,
  metaKey: false,
  ctrlKey: false,
  target: null,
  ...modifiers,
});

describe("recordingKeyAction", () => {
  it.each([
    ["Enter while waiting", press("Enter"), WAITING, "start"],
    ["Enter while recording", press("Enter"), RECORDING, "stopAndSend"],
    ["Shift+Enter", press("Enter", { shiftKey: true }), RECORDING, null],
    ["Ctrl+Enter", press("Enter", { ctrlKey: true }), WAITING, null],
    ["Command+Enter", press("Enter", { metaKey: true }), WAITING, null],
    ["Escape while recording", press("Escape"), RECORDING, "discard"],
    ["Escape while waiting", press("Escape"), WAITING, null],
    ["Space while waiting", press(" "), WAITING, "start"],
    ["Space while recording", press(" "), RECORDING, null],
    ["Ctrl+Space", press(" ", { ctrlKey: true }), WAITING, null],
    ["another key", press("a"), WAITING, null],
    ["Enter with the popover closed", press("Enter"), { ...WAITING, isPopoverOpen: false }, null],
    ["Enter in auto-detect mode", press("Enter"), { ...WAITING, isContinuousMode: false }, null],
    ["Enter while transcribing", press("Enter"), { ...RECORDING, isProcessing: true }, null],
    ["Escape while answering", press("Escape"), { ...RECORDING, isAIProcessing: true }, null],
  ])("%s gives %s", (_case, keyPress, state, action) => {
    expect(recordingKeyAction(keyPress, state)).toBe(action);
  });

  it("lets Enter in a text field drive the recording but leaves Space typed there alone", () => {
    for (const field of [document.createElement("input"), document.createElement("textarea")]) {
      expect(recordingKeyAction({ ...press("Enter"), target: field }, WAITING)).toBe("start");
      expect(recordingKeyAction({ ...press(" "), target: field }, WAITING)).toBeNull();
    }
  });
});
