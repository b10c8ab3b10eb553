import { describe, expect, it } from "vitest";

import { callButtonStatus, type CallStatusFlags, statusEntry } from "@/call/callStatus";

const CALM: CallStatusFlags = {
  setupRequired: false,
  error: "",
  isProcessing: false,
  isAIProcessing: false,
  capturing: false,
  listening: false,
};

describe("the call button's tooltip and look", () => {
  it.each<[string, Partial<CallStatusFlags>, string, string]>([
    ["nothing", {}, "idle", "Start system audio capture"],
    ["a running call", { capturing: true }, "capturing", "Stop system audio capture"],
    [
      "transcription over a call",
      { capturing: true, isProcessing: true },
      "processing",
      "Transcribing audio...",
    ],
    ["an answer alone", { capturing: true, isAIProcessing: true }, "capturing", "Stop system audio capture"],
    [
      "an error over transcription",
      { capturing: true, isProcessing: true, error: "No access" },
      "error",
      "Error: No access",
    ],
    [
      "set-up over everything",
      { setupRequired: true, error: "No access", isProcessing: true, capturing: true },
      "setup",
      "Setup required - Click for instructions",
    ],
  ])("%s", (_, flags, look, tooltip) => {
    expect(callButtonStatus({ ...CALM, ...flags })).toEqual({ look, tooltip });
  });
});

describe("the status strip", () => {
  it.each<[string, Partial<CallStatusFlags>, string | null]>([
    ["nothing", {}, null],
    ["set-up alone", { setupRequired: true }, null],
    ["a call the host captures for", { capturing: true, listening: true }, "Listening..."],
    ["a call the host does not capture for", { capturing: true }, null],
    ["transcription", { capturing: true, isProcessing: true }, "Transcribing..."],
    ["both flags", { capturing: true, isProcessing: true, isAIProcessing: true }, "Generating response..."],
    ["an error over both", { isProcessing: true, isAIProcessing: true, error: "Timed out" }, "Timed out"],
    [
      "an error during set-up, with a call",
      { setupRequired: true, error: "x", capturing: true, listening: true },
      "Listening...",
    ],
    ["an error during set-up alone", { setupRequired: true, error: "x" }, null],
  ])("%s", (_, flags, text) => {
    expect(statusEntry({ ...CALM, ...flags })?.text ?? null).toBe(text);
  });
});
