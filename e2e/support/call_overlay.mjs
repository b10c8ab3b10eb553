// The call assistant in the overlay of a running program: its providers chosen, the overlay shown, its buttons
// pressed.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";

import { eventually } from "./eventually.mjs";
import { chooseProviders } from "./loopback_providers.mjs";
import { findWindow } from "./x11.mjs";

const run = promisify(execFile);
const OVERLAY_TITLE = "Talvo AI - AI Assistant";
export const OVERLAY_INPUT = 'input[placeholder^="I am your sales coach"]';
// The defaults with a shorter silence window, so that each utterance ends sooner.
const VAD_CONFIG = {
  enabled: true,
  hop_size: 1024,
  sensitivity_rms: 0.012,
  peak_threshold: 0.035,
  silence_chunks: 20,
  min_speech_chunks: 7,
  pre_speech_chunks: 12,
  noise_gate_threshold: 0.003,
  max_recording_duration_secs: 180,
};

export function databaseFile(program) {
  return join(program.home, "config", "com.brennic.Talvero", "Talvero.db");
}

/**
 * From the overlay's page ("main", the current window): chooses the loopback speech and chat providers, loads
 * the page again with them and shows the overlay by its shortcut.
 */
export async function showCallOverlay(program, { speech, chat }) {
  await chooseProviders(program, { speech: speech.template, chat: chat.template, vadConfig: VAD_CONFIG });
  await program.reload(OVERLAY_INPUT);
  await eventually("the shortcuts registered", () => program.invoke("check_shortcuts_registered"));
  await run("xdotool", ["key", "ctrl+backslash"]);
  await eventually("the overlay window", () => findWindow(OVERLAY_TITLE));
}

/** Clicks the current page's button whose text is `text`; fails when there is none. */
export async function clickButton(program, text) {
  const clicked = await program.execute(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     button?.click();
     return Boolean(button);`,
    [text],
  );
  assert.ok(clicked, `no button "${text}"`);
}
