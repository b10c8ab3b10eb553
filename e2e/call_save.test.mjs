// A call's answer whose save meets a database that another process holds locked past the program's busy wait:
// once the lock ends, the call paused and the program quit, the answer is in the database.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { clickButton, databaseFile, showCallOverlay } from "./support/call_overlay.mjs";
import { eventually, sleep } from "./support/eventually.mjs";
import { salesAnswerPieces, startChatProvider, startSpeechProvider } from "./support/loopback_providers.mjs";
import { Program } from "./support/program.mjs";
import { keepSinkAwake, play, speechWav, waitForCapture } from "./support/speakers.mjs";

const run = promisify(execFile);
const UTTERANCE = "Can you send me a quote by Friday?";
const RESPONSE = "Agree on Friday and ask who else should see the quote.";
// Under load a turn (transcription, context, answer) and a page load may take a while; a save that meets the
// lock fails only after the program's busy wait of 5 s.
const PATIENCE_MS = 30000;

let program;
let speech;
let chat;
let stopSilence;
let lock;

const pageText = () => program.execute("return document.body.innerText").catch(() => "");

/** Another process's write transaction on the program's database, held until `release`. */
async function holdWriteLock() {
  const shell = spawn("sqlite3", ["-cmd", ".timeout 10000", databaseFile(program)], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  let output = "";
  shell.stdout.on("data", (chunk) => (output += chunk));
  shell.stdin.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
  await eventually("the database locked", async () => output.includes("locked"));
  return {
    shell,
    release: async () => {
      shell.stdin.end("COMMIT;\n");
      await once(shell, "exit");
    },
  };
}

before(async () => {
  [speech, chat] = await Promise.all([
    startSpeechProvider({ transcripts: [UTTERANCE] }),
    startChatProvider({
      answer: () => salesAnswerPieces(RESPONSE, { buy_signal: { detected: true, type: "pricing" } }),
    }),
  ]);
  stopSilence = keepSinkAwake();
  program = await Program.start();
  const handles = await program.windowsByLabel();
  await program.command("POST", "/window", { handle: handles.main });
  await showCallOverlay(program, { speech, chat });
});

after(async () => {
  lock?.shell.kill();
  stopSilence?.();
  await program?.stop();
  await Promise.all([speech?.close(), chat?.close()]);
});

test("a call's answer saved while the database is locked is stored once the lock ends, the call pauses and the program quits", async () => {
  await clickButton(program, "Start Call");
  await waitForCapture();
  // The first chunks of a newly connected monitor may come late; let the capture settle into its stream.
  await sleep(500);
  lock = await holdWriteLock();
  await play(await speechWav(UTTERANCE));
  await eventually("the answer in the overlay", async () => (await pageText()).includes(RESPONSE), PATIENCE_MS);
  await eventually(
    "the failed save shown",
    async () => (await pageText()).includes("The call could not be saved: "),
    PATIENCE_MS,
  );
  await lock.release();

  await clickButton(program, "Pause Call");
  await eventually("the call paused", async () => (await pageText()).includes("Start Call"));
  await program.execute(
    `window.webkit.messageHandlers.talvero.postMessage(
       { cmd: "exit_app", args: {}, invokeKey: window.__TALVERO__.invokeKey }).catch(() => {});`,
  );
  assert.deepEqual(await program.exited, { code: 0, signal: null });

  const { stdout } = await run("sqlite3", [
    "-json",
    databaseFile(program),
    "SELECT m.role, m.content FROM messages m JOIN conversations c ON c.id = m.conversation_id " +
      "WHERE c.id LIKE 'sysaudio_conv_%' ORDER BY m.timestamp",
  ]);
  assert.deepEqual(JSON.parse(stdout || "[]"), [
    { role: "user", content: UTTERANCE },
    { role: "assistant", content: RESPONSE },
  ]);
});
