// Whole-program figures of the real program as its users feel it:
// - start to first paint: from starting the program to the first paint of each window's page (the paint
//   timing of the web view; a window that has not painted is shown as such), over a few fresh starts;
// - the call road: from the end of an utterance in the speakers to the first piece of its answer shown in the
//   overlay, less what is not ours: the silence window that ends an utterance and the time the loopback speech
//   and chat providers take. The end of speech is taken from a recording of the same monitor the program
//   records, so the player's own start-up does not count. Target: under 50 ms of our own per utterance.
// Run under scripts/test-env after `make build` (or `make bench`); TALVERO_PROGRAM names another binary.
import { execFile } from "node:child_process";
import { loadavg } from "node:os";
import { promisify } from "node:util";

import {
  chooseProviders,
  startChatProvider,
  startSpeechProvider,
} from "../e2e/support/loopback_providers.mjs";
import { eventually, sleep } from "../e2e/support/eventually.mjs";
import { processTree } from "../e2e/support/processes.mjs";
import { Program } from "../e2e/support/program.mjs";
import { keepSinkAwake, listenToSink, play, speechWav, waitForCapture } from "../e2e/support/speakers.mjs";

const run = promisify(execFile);
const binary = process.env.TALVERO_PROGRAM ?? "build/talvero";
const START_ROUNDS = 3;
const UTTERANCES = [
  "We already use Salesforce and it is too expensive.",
  "Who else in your team would sign off on this?",
  "Can you send me a quote by Friday?",
  "We tried a tool like this last year and nobody used it.",
  "What does the onboarding look like for forty people?",
];
// The host's voice-activity defaults: 45 silent chunks of 1024 samples at the sink's 48 kHz end an utterance.
const SILENCE_WINDOW_MS = (45 * 1024 * 1000) / 48000;
const TARGET_OWN_MS = 50;
const QUIET_CALL_MS = 4000;
const INPUT = 'input[placeholder^="I am your sales coach"]';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

const PAINTED_AT = `const paint = performance.getEntriesByName("first-contentful-paint")[0]
    ?? performance.getEntriesByName("first-paint")[0];
  return paint ? performance.timeOrigin + paint.startTime : null;`;

// The first paint of the current window's page (ms since the epoch), or null when it has not painted within
// `timeoutMs`.
function firstPaint(program, timeoutMs) {
  return eventually("a first paint", () => program.execute(PAINTED_AT), timeoutMs).catch(() => null);
}

async function firstPaints() {
  const figures = {};
  const note = (name, value) => (figures[name] ??= []).push(value);
  for (let round = 0; round < START_ROUNDS; round++) {
    const program = await Program.start({ binary });
    try {
      const windows = await program.windowsByLabel();
      for (const [label, handle] of Object.entries(windows)) {
        await program.command("POST", "/window", { handle });
        note(
          `${label}: start to page load`,
          (await program.execute("return performance.timeOrigin")) - program.startedAt,
        );
        const paintedAt = await firstPaint(program, 5000);
        if (paintedAt !== null) note(`${label}: start to first paint`, paintedAt - program.startedAt);
      }
      // The overlay starts hidden and paints only once shown: from its shortcut to its first paint.
      await program.command("POST", "/window", { handle: windows.main });
      if ((await program.execute(PAINTED_AT)) === null) {
        await program.find(INPUT);
        await eventually("the shortcuts registered", () => program.invoke("check_shortcuts_registered"));
        const pressedAt = performance.timeOrigin + performance.now();
        await run("xdotool", ["key", "ctrl+backslash"]);
        const paintedAt = await firstPaint(program, 5000);
        if (paintedAt !== null) note("main: shown by its shortcut to first paint", paintedAt - pressedAt);
      }
    } finally {
      await program.stop();
    }
  }
  console.log(`windows (median of ${START_ROUNDS} fresh starts):`);
  for (const [name, times] of Object.entries(figures)) {
    console.log(
      `  ${name.padEnd(44)} ${ms(median(times))}${times.length < START_ROUNDS ? ` (${times.length} starts)` : ""}`,
    );
  }
}

/** CPU time (ms) used so far by the process `root` and all its descendants (the web view's processes). */
const cpuOfTree = (root) => processTree(root).reduce((sum, { cpuMs }) => sum + cpuMs, 0);

async function callRoad() {
  const loadBefore = loadavg()[0];
  let round = 0;
  const [speech, chat] = await Promise.all([
    startSpeechProvider({ transcripts: UTTERANCES }),
    // A marker that the overlay shows as soon as the first piece is there.
    startChatProvider({
      answer: (body) =>
        body.messages.at(-1).content[0].text.startsWith("Extract")
          ? ["[]"]
          : [`{"response": "Marker${round} `, "ask what they ", 'pay today."}'],
      gapMs: 20,
    }),
  ]);
  const stopSilence = keepSinkAwake();
  const program = await Program.start({ binary });
  const rows = [];
  let quietCpu = 0;
  try {
    const windows = await program.windowsByLabel();
    await program.command("POST", "/window", { handle: windows.main });
    await chooseProviders(program, { speech: speech.template, chat: chat.template });
    await program.execute("location.reload()");
    await program.find(INPUT);
    await eventually("the shortcuts registered", () => program.invoke("check_shortcuts_registered"));
    await run("xdotool", ["key", "ctrl+backslash"]);
    // The call button comes with the bar's lazily loaded parts, possibly after the input.
    await eventually("the Start Call button", () =>
      program.execute(
        `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Start Call");
         button?.click();
         return Boolean(button);`,
      ),
    );
    await waitForCapture();
    await sleep(1000);
    // What a call costs while nobody speaks: the overlay's animations and their repaints. CPU time, so it
    // stretches less with the machine's load than the times below.
    const cpuBefore = cpuOfTree(program.app.pid);
    await sleep(QUIET_CALL_MS);
    quietCpu = (cpuOfTree(program.app.pid) - cpuBefore) / (QUIET_CALL_MS / 1000);
    const sink = listenToSink();
    for (const utterance of UTTERANCES) {
      round += 1;
      const marker = `Marker${round}`;
      await program.execute(
        `const marker = arguments[0];
         window.__shownAt = 0;
         window.__speechAt = 0;
         const onEvent = ({ detail }) => {
           if (detail.event !== "speech-detected") return;
           window.__speechAt = performance.timeOrigin + performance.now();
           window.removeEventListener("talvero:event", onEvent, { capture: true });
         };
         // Heard before the page's own listener, whose work belongs to the next leg.
         window.addEventListener("talvero:event", onEvent, { capture: true });
         // The text is looked for without a layout of the page (which innerText would force on every
         // change); it is shown by the frame that starts next.
         const observer = new MutationObserver(() => {
           if (!document.body.textContent.includes(marker)) return;
           observer.disconnect();
           requestAnimationFrame(() => (window.__shownAt = performance.timeOrigin + performance.now()));
         });
         observer.observe(document.body, { childList: true, subtree: true, characterData: true });`,
        [marker],
      );
      const sttBefore = speech.requests.length;
      await play(await speechWav(utterance));
      const shownAt = await eventually(
        `the answer to "${utterance}"`,
        () => program.execute("return window.__shownAt"),
        20000,
      );
      const speechAt = await program.execute("return window.__speechAt");
      const transcribed = speech.requests[sttBefore];
      const turn = chat.requests.find(({ body }) => body.messages.at(-1).content[0].text === utterance);
      const speechEnd = sink.heard.lastSoundAt;
      const providers =
        transcribed.answeredAt - transcribed.receivedAt + (turn.firstPieceAt - turn.receivedAt);
      rows.push({
        total: shownAt - speechEnd,
        own: shownAt - speechEnd - SILENCE_WINDOW_MS - providers,
        toEvent: speechAt - speechEnd - SILENCE_WINDOW_MS,
        toSpeech: transcribed.receivedAt - speechAt,
        toChat: turn.receivedAt - transcribed.answeredAt,
        toShown: shownAt - turn.firstPieceAt,
        providers,
      });
      // Let the turn finish and the call settle before the next utterance.
      await sleep(1500);
    }
    sink.stop();
  } finally {
    stopSilence();
    await program.stop();
    await Promise.all([speech.close(), chat.close()]);
  }
  const column = (name) => ms(median(rows.map((row) => row[name])));
  // Every figure here stretches with the machine's load: it goes with them.
  console.log(
    `call road, end of speech to the first answer piece shown (median of ${rows.length} utterances, ` +
      `load average ${loadBefore.toFixed(1)} before, ${loadavg()[0].toFixed(1)} after):`,
  );
  console.log(`  a quiet call, CPU of the program's processes ${quietCpu.toFixed(0)} ms a second`);
  console.log(`  total                                  ${column("total")}`);
  console.log(`  silence window (not ours)              ${ms(SILENCE_WINDOW_MS)}`);
  console.log(`  providers' own time (not ours)         ${column("providers")}`);
  console.log(`  of ours: utterance cut to its event in the page ${column("toEvent")}`);
  console.log(`           event to speech request         ${column("toSpeech")}`);
  console.log(`           transcript to chat request      ${column("toChat")}`);
  console.log(`           first piece to shown            ${column("toShown")}`);
  const own = median(rows.map((row) => row.own));
  console.log(
    `  our own                                ${ms(own)} (target under ${TARGET_OWN_MS} ms: ${own < TARGET_OWN_MS ? "met" : "missed"})`,
  );
  console.log(`  per utterance, our own: ${rows.map((row) => row.own.toFixed(0)).join(", ")} ms`);
}

await firstPaints();
await callRoad();
