// A sales call on the real program, from speech to a saved answer: the call assistant started from the
// overlay records the "test_speakers" monitor, an espeak-ng utterance played there is transcribed by a
// speech provider on loopback and answered in the sales format by a chat provider on loopback; the streamed
// answer shows in the overlay, the call is stored as a `sysaudio_conv_…` conversation, a typed question goes
// out with a screenshot, and the dashboard lists the call and shows its transcript.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import {
  clickButton as clickIn,
  databaseFile,
  OVERLAY_INPUT as INPUT,
  showCallOverlay,
} from "./support/call_overlay.mjs";
import { salesAnswerPieces, startChatProvider, startSpeechProvider } from "./support/loopback_providers.mjs";
import { eventually, sleep } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import {
  keepSinkAwake,
  play,
  recordStreamsOf,
  speechWav,
  waitForCapture,
  wavFormat,
} from "./support/speakers.mjs";

const run = promisify(execFile);
const ENTER = "\uE007";
// What the prospect says and what the model answers to each, with the signals it finds.
const EXCHANGES = [
  {
    utterance: "We already use Salesforce and it is too expensive.",
    response: "Ask what the current tool costs them per seat each year.",
    signals: { objection: { detected: true, type: "price" } },
  },
  {
    utterance: "Can you send me a quote by Friday?",
    response: "Agree on Friday and ask who else should see the quote.",
    signals: { buy_signal: { detected: true, type: "pricing" } },
  },
];
const [FIRST, SECOND] = EXCHANGES;
// Heard after a switch of mode during a call: the first in a manual recording, the second detected.
const AFTER_SWITCH = [
  {
    utterance: "How long does the setup take?",
    response: "Say two weeks and offer a kickoff call this week.",
    signals: { question: { detected: true, type: "timeline" } },
  },
  {
    utterance: "Who else uses it in our industry?",
    response: "Name two customers in their industry and offer a reference call.",
    signals: { question: { detected: true, type: "proof" } },
  },
];
// Heard last, just before the program is told to quit.
const AT_QUIT = {
  utterance: "Let me think about it and call you back.",
  response: "Ask what they need to decide and book the call now.",
  signals: { objection: { detected: true, type: "stall" } },
};
const ALL_EXCHANGES = [...EXCHANGES, ...AFTER_SWITCH, AT_QUIT];

let program;
let speech;
let chat;
let stopSilence;
const handles = {};

// Empty while a page is still being replaced.
const pageText = () => program.execute("return document.body.innerText").catch(() => "");
// Under load a turn (transcription, context, answer) and a page load may take a while.
const PATIENCE_MS = 20000;
const database = (query) =>
  run("sqlite3", ["-cmd", ".timeout 10000", "-json", databaseFile(program), query]).then(
    ({ stdout }) => JSON.parse(stdout || "[]"),
  );

const clickButton = (text) => clickIn(program, text);

// The call's mode, chosen in its popover by the segment whose text starts with `title`.
const chooseMode = (title) =>
  program.execute(
    `const segment = [...document.querySelectorAll('[data-slot="vad-mode-toggle"] button')]
       .find((button) => button.textContent.startsWith(arguments[0]));
     segment.click();`,
    [title],
  );
const modeChosen = (title) =>
  eventually(`${title} chosen`, () =>
    program.execute(
      `return [...document.querySelectorAll('[data-slot="vad-mode-toggle"] button[aria-pressed="true"]')]
         .some((button) => button.textContent.startsWith(arguments[0]))`,
      [title],
    ),
  );

async function toWindow(label) {
  await program.command("POST", "/window", { handle: handles[label] });
}

before(async () => {
  [speech, chat] = await Promise.all([
    startSpeechProvider({
      transcripts: ALL_EXCHANGES.map(({ utterance }) => utterance),
    }),
    // The answer to a transcript, else (a typed question, memory extraction) the first one.
    startChatProvider({
      answer: (body) => {
        const asked = body.messages.at(-1).content[0].text;
        const { response, signals } =
          ALL_EXCHANGES.find(({ utterance }) => utterance === asked) ?? FIRST;
        return salesAnswerPieces(response, signals);
      },
      gapMs: 60,
    }),
  ]);
  stopSilence = keepSinkAwake();
  program = await Program.start();
  Object.assign(handles, await program.windowsByLabel());
  assert.ok(handles.main && handles.dashboard, `windows: ${Object.keys(handles)}`);
  await toWindow("main");
  await showCallOverlay(program, { speech, chat });
});

after(async () => {
  stopSilence?.();
  await program?.stop();
  await Promise.all([speech?.close(), chat?.close()]);
});

test("two utterances in a call are transcribed, answered in the overlay and stored", async () => {
  await clickButton("Start Call");
  await waitForCapture();
  // The first chunks of a newly connected monitor may come late; let the capture settle into its stream.
  await sleep(500);
  for (const { utterance, response } of EXCHANGES) {
    await play(await speechWav(utterance));
    await eventually(
      `the answer to "${utterance}" in the overlay`,
      async () => (await pageText()).includes(response),
      PATIENCE_MS,
    );
  }

  assert.equal(speech.requests.length, 2);
  for (const { wav } of speech.requests) {
    assert.equal(wav.toString("ascii", 0, 4), "RIFF");
    assert.deepEqual(wavFormat(wav), { rate: 48000, channels: 1, bits: 16 });
  }
  const turn = chat.requests.find(({ body }) => body.messages.at(-1).content[0].text === SECOND.utterance);
  assert.ok(turn, "no answer turn asked for the second transcript");
  assert.match(turn.body.messages[0].content, /^You are an elite B2B sales assistant\./);
  // The first exchange goes with the second turn as its history, oldest first.
  assert.deepEqual(
    turn.body.messages.slice(1, -1).map(({ role, content }) => [role, content]),
    [
      ["user", FIRST.utterance],
      ["assistant", FIRST.response],
    ],
  );

  const [conversation] = await eventually(
    "the call saved",
    () =>
      database(
        "SELECT c.id, c.title, count(m.id) AS messages FROM conversations c JOIN messages m ON m.conversation_id = c.id " +
          "WHERE c.id LIKE 'sysaudio_conv_%' GROUP BY c.id",
      ).then((rows) => rows[0]?.messages === 4 && rows),
    PATIENCE_MS,
  );
  assert.match(conversation.id, /^sysaudio_conv_\d+_[0-9a-z]{1,9}$/);
  assert.equal(conversation.title, FIRST.utterance);
  const messages = await database(
    `SELECT role, content FROM messages WHERE conversation_id = '${conversation.id}' ORDER BY timestamp`,
  );
  assert.deepEqual(
    messages,
    EXCHANGES.flatMap(({ utterance, response }) => [
      { role: "user", content: utterance },
      { role: "assistant", content: response },
    ]),
  );

  await clickButton("Pause Call");
  await eventually("the call ended", async () => !(await pageText()).includes("Pause Call"));
});

test("after a switch of mode during a call the next recording, then the next utterance, is answered", async () => {
  const [recorded, detected] = AFTER_SWITCH;
  const answered = (response) =>
    eventually(
      `the answer "${response}" in the overlay`,
      async () => (await pageText()).includes(response),
      PATIENCE_MS,
    );
  await clickButton("Start Call");
  await waitForCapture();
  await sleep(500);
  await chooseMode("Manual");
  await modeChosen("Manual");
  await clickButton("Start Recording");
  await eventually("the recording running", async () => (await pageText()).includes("Stop & Send"));
  await waitForCapture();
  await sleep(500);
  await play(await speechWav(recorded.utterance));
  await clickButton("Stop & Send");
  await answered(recorded.response);

  await eventually("the turn over", async () => (await pageText()).includes("Start Recording"), PATIENCE_MS);
  await chooseMode("Auto-detect");
  await modeChosen("Auto-detect");
  await waitForCapture();
  await sleep(500);
  await play(await speechWav(detected.utterance));
  await answered(detected.response);

  await clickButton("Pause Call");
  await eventually("the call ended", async () => !(await pageText()).includes("Pause Call"));
});

test("a manual call switched to auto-detect and paused at once records nothing afterwards", async () => {
  await clickButton("Start Call");
  await waitForCapture();
  await chooseMode("Manual");
  await modeChosen("Manual");
  // Both within a few milliseconds, well inside the half second the host's stop takes.
  await program.execute(
    `[...document.querySelectorAll('[data-slot="vad-mode-toggle"] button')]
       .find((button) => button.textContent.startsWith("Auto-detect")).click();
     [...document.querySelectorAll("button")].find((button) => button.textContent.trim() === "Pause Call").click();`,
  );
  await eventually("the call ended", async () => (await pageText()).includes("Start Call"));
  await sleep(3000);
  assert.deepEqual(await recordStreamsOf(program.app.pid), []);
});

test("a manual call paused with Space pressed at once records nothing afterwards", async () => {
  await clickButton("Start Call");
  await waitForCapture();
  await chooseMode("Manual");
  await modeChosen("Manual");
  await eventually("the recording offered", async () => (await pageText()).includes("Start Recording"));
  // Both within a few milliseconds, well inside the half second the host's stop takes.
  await program.execute(
    `[...document.querySelectorAll("button")].find((button) => button.textContent.trim() === "Pause Call").click();
     window.dispatchEvent(new KeyboardEvent("keydown", { key: " ", bubbles: true, cancelable: true }));`,
  );
  await eventually("the call ended", async () => (await pageText()).includes("Start Call"));
  await sleep(3000);
  assert.deepEqual(await recordStreamsOf(program.app.pid), []);
  assert.ok((await pageText()).includes("Start Call"), "the bar no longer offers to start a call");

  // The tests after this one call in auto-detect mode.
  await clickButton("Start Call");
  await eventually("the call's modes", async () => (await pageText()).includes("Start Recording"));
  await chooseMode("Auto-detect");
  await modeChosen("Auto-detect");
  await waitForCapture();
  await clickButton("Pause Call");
  await eventually("the call ended", async () => (await pageText()).includes("Start Call"));
});

test("a typed question goes out with a screenshot of the screen", async () => {
  // After a call the chat's controls slide back into the bar; a press lands on them once they stand still.
  await eventually("the chat controls in place", () =>
    program.execute(
      `return document.querySelector('[data-slot="overlay-chat"]').getAnimations().length === 0`,
    ),
  );
  await program.click(await program.find('button[aria-label^="Screenshot mode (manual)"]'));
  await eventually(
    "the attachment counted",
    async () =>
      (await program.execute(
        `return document.querySelector('[data-testid="attachment-count"]')?.textContent`,
      )) === "1",
  );
  chat.requests.length = 0;
  await program.command("POST", `/element/${await program.find(INPUT)}/value`, {
    text: "What is on my screen?" + ENTER,
  });
  const question = await eventually("the question sent", async () =>
    chat.requests.find(({ body }) => body.messages.at(-1).content[0].text === "What is on my screen?"),
  );
  assert.match(question.body.messages.at(-1).content[1].image_url.url, /^data:image\/png;base64,iVBORw0KGgo/);
  await eventually("the answer shown", async () =>
    program.execute(`return document.getElementById("popover-content")?.textContent.includes(arguments[0])`, [
      FIRST.response,
    ]),
  );
});

test("the dashboard lists the call and shows its transcript", async () => {
  const [call] = await database("SELECT id FROM conversations WHERE id LIKE 'sysaudio_conv_%'");
  await toWindow("dashboard");
  await program.execute('location.assign("/chats")');
  await eventually("the call listed", async () => (await pageText()).includes(FIRST.utterance), PATIENCE_MS);
  await program.execute("location.assign(arguments[0])", [`/calls/view/${call.id}`]);
  await eventually(
    "the transcript",
    async () => {
      const text = await pageText();
      return EXCHANGES.every(
        ({ utterance, response }) => text.includes(utterance) && text.includes(response),
      );
    },
    PATIENCE_MS,
  );
});

// Last: the program ends with it.
test("the call's last exchange is stored when the program quits right after it", async () => {
  await toWindow("main");
  await clickButton("Start Call");
  await waitForCapture();
  await sleep(500);
  // The page asks to quit itself the moment the turn is over, long before its save would be due.
  await program.execute(
    `const watch = setInterval(() => {
       const text = document.body.innerText;
       if (!text.includes(arguments[0]) || !text.includes("Listening...")) return;
       clearInterval(watch);
       window.webkit.messageHandlers.talvero.postMessage(
         { cmd: "exit_app", args: {}, invokeKey: window.__TALVERO__.invokeKey }).catch(() => {});
     }, 5);`,
    [AT_QUIT.response],
  );
  await play(await speechWav(AT_QUIT.utterance));
  assert.deepEqual(await program.exited, { code: 0, signal: null });
  const stored = await database(
    "SELECT m.role, m.content FROM messages m JOIN conversations c ON c.id = m.conversation_id " +
      `WHERE c.id LIKE 'sysaudio_conv_%' AND m.content IN ('${AT_QUIT.utterance}', '${AT_QUIT.response}') ` +
      "ORDER BY m.timestamp",
  );
  assert.deepEqual(stored, [
    { role: "user", content: AT_QUIT.utterance },
    { role: "assistant", content: AT_QUIT.response },
  ]);
});
