// The overlay bar in the real program: its size, the toggle shortcut with the question field focused, a typed
// question answered by a provider on loopback (the window grows, the answer streams in, the turn is saved), a
// screenshot attached to a question as a PNG of the monitor, Escape closing the answer, the window growing for
// an answer after the last attached image was removed, a question cancelled while its context waits on a
// summary giving the field back, and the window dragged by its handle. Set E2E_SCREENSHOTS to a folder to
// keep a picture of the screen at each step.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually, sleep } from "./support/eventually.mjs";
import { chooseProviders, startChatProvider } from "./support/loopback_providers.mjs";
import { Program } from "./support/program.mjs";
import { findWindow, windowInfo } from "./support/x11.mjs";

const run = promisify(execFile);
const OVERLAY_TITLE = "Talvo AI - AI Assistant";
const INPUT = 'input[placeholder^="I am your sales coach"]';
const ANSWER = ["Ask what ", "they compare ", "it with."];
// True in the page once the popover holds the whole answer.
const WHOLE_ANSWER_SHOWN =
  `document.getElementById("popover-content")?.textContent.includes(${JSON.stringify(ANSWER.join(""))})`;
const GAP_MS = 300;
const KEYS = { enter: "\uE007", escape: "\uE00C" };
// The context of a question in a conversation this long asks the model for a summary first.
const SUMMARISED_MESSAGES = 10;
const SUMMARY_PROMPT = "You are a conversation summarizer.";

let program;
let chat;
let overlay;
// Summary requests are held while this is set.
let holdingSummaries = false;

async function snap(name) {
  const folder = process.env.E2E_SCREENSHOTS;
  if (!folder) return;
  // The web view paints a moment after the page has changed.
  await sleep(1500);
  await run("sh", [
    "-c",
    `xwd -root -silent | convert xwd:- ${JSON.stringify(join(folder, `${name}.png`))}`,
  ]);
}

const xdotool = (...args) => run("xdotool", args);
const pageValue = (expression) => program.execute(`return ${expression}`);

function typeInto(element, text) {
  return program.command("POST", `/element/${element}/value`, { text });
}

// The program may be storing a turn: the tool waits for its lock rather than fail.
function database(query) {
  const file = join(program.home, "config", "com.brennic.Talvero", "Talvero.db");
  return run("sqlite3", ["-cmd", ".timeout 10000", "-json", file, query]).then(({ stdout }) => JSON.parse(stdout || "[]"));
}

/** Waits for the whole answer in the popover, then for the field to take the next question. */
async function wholeAnswerFinished() {
  await eventually("the answer shown", () => pageValue(WHOLE_ANSWER_SHOWN));
  // The field is disabled while the answer streams, and the stream ends a moment after its last piece.
  await eventually("the answer finished", () =>
    pageValue(`!document.querySelector(${JSON.stringify(INPUT)}).disabled`),
  );
}

/** Attaches a screenshot of the monitor to the next question, as the screenshot button does in manual mode. */
async function attachScreenshot() {
  await program.click(await program.find('button[aria-label^="Screenshot mode (manual)"]'));
  await eventually(
    "the attachment counted",
    async () =>
      (await pageValue(`document.querySelector('[data-testid="attachment-count"]')?.textContent`)) ===
      "1",
  );
}

before(async () => {
  // Every request gets the same answer in pieces: the question's, and the memory extraction after it.
  chat = await startChatProvider({
    answer: () => ANSWER,
    gapMs: GAP_MS,
    holds: ({ messages }) => holdingSummaries && messages[0].content.startsWith(SUMMARY_PROMPT),
  });
  program = await Program.start();
  overlay = await eventually("the overlay window", () => findWindow(OVERLAY_TITLE));

  // A provider of the user's own on loopback, chosen, then the page read again as a new start would.
  await chooseProviders(program, { chat: chat.template });
  await program.reload(INPUT);
  await eventually("the shortcuts registered", () => program.invoke("check_shortcuts_registered"));
});

after(async () => {
  await program?.stop();
  await chat?.close();
});

test("the bar is 600 x 54 and the toggle shortcut shows it with the question field focused", async () => {
  assert.equal((await windowInfo(overlay)).mapped, false);
  // The pages re-register the shortcuts as they start; a press that meets a re-registration is pressed again.
  const shown = await eventually("the bar on screen", async () => {
    await xdotool("key", "ctrl+backslash");
    for (let waited = 0; waited < 2000; waited += 100) {
      const info = await windowInfo(overlay);
      if (info.mapped) return info;
      await sleep(100);
    }
    return null;
  });
  assert.deepEqual([shown.width, shown.height], [600, 54]);
  await eventually("the question field focused", () =>
    pageValue(`document.activeElement?.matches(${JSON.stringify(INPUT)})`),
  );
  await snap("1-bar-shown");
});

test("a typed question grows the window, streams its answer in and is saved", async () => {
  chat.requests.length = 0;
  const input = await program.find(INPUT);
  await typeInto(input, "What does the premium plan cost?" + KEYS.enter);

  const grown = await eventually("the window grown", async () => {
    const info = await windowInfo(overlay);
    return info.height === 600 && info;
  });
  assert.equal(grown.width, 600);
  // Part of the answer shows before the provider has sent all of it.
  const partial = await eventually("the first piece shown", async () => {
    const text = await pageValue(`document.getElementById("popover-content")?.textContent ?? ""`);
    return text.includes(ANSWER[0].trim()) && text;
  });
  assert.ok(!partial.includes(ANSWER.join("")), `the whole answer came at once: ${partial}`);
  await eventually("the whole answer shown", () => pageValue(WHOLE_ANSWER_SHOWN));
  // Under the question field and inside the grown window, once its opening animation is over.
  await eventually("the answer laid out under the field", async () => {
    const box = await pageValue(
      `document.getElementById("popover-content").getBoundingClientRect().toJSON()`,
    );
    return box.top >= 54 && box.bottom <= 600 && box.height > 300;
  });
  await snap("2-answer");

  assert.equal(chat.requests[0].body.messages.at(-1).content[0].text, "What does the premium plan cost?");
  const conversation = await eventually(
    "the turn saved",
    async () => (await database("SELECT id, title FROM conversations WHERE id LIKE 'conv_%'"))[0],
  );
  assert.equal(conversation.title, "What does the premium plan cost?[FROM:SELLER]");
  const messages = await database(
    `SELECT role, content FROM messages WHERE conversation_id = '${conversation.id}' ORDER BY timestamp`,
  );
  assert.deepEqual(messages, [
    {
      role: "user",
      content: "What does the premium plan cost?[FROM:SELLER]",
    },
    { role: "assistant", content: ANSWER.join("") },
  ]);
});

test("Escape closes the answer and the window goes back to the bar", async () => {
  await typeInto(await program.find(INPUT), KEYS.escape);
  await eventually(
    "the answer closed",
    async () => (await pageValue(`document.getElementById("popover-content")`)) === null,
  );
  await eventually("the window collapsed", async () => (await windowInfo(overlay)).height === 54);
  await snap("3-closed");
});

test("a screenshot is attached to the next question as a PNG of the monitor", async () => {
  await attachScreenshot();
  chat.requests.length = 0;
  await typeInto(await program.find(INPUT), "What is on my screen?" + KEYS.enter);
  await eventually("the question sent", () => chat.requests.length > 0);
  const image = chat.requests[0].body.messages.at(-1).content[1].image_url.url;
  assert.match(image, /^data:image\/png;base64,iVBORw0KGgo/);
  const png = Buffer.from(image.slice(image.indexOf(",") + 1), "base64");
  // The whole 1920 x 1080 monitor: the width and height of the PNG's header.
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1920, 1080]);
  await wholeAnswerFinished();
  await snap("4-screenshot-answer");
  await typeInto(await program.find(INPUT), KEYS.escape);
  await eventually("the window collapsed", async () => (await windowInfo(overlay)).height === 54);
});

test("with the last attached image removed from its list, the next answer grows the window", async () => {
  await attachScreenshot();
  await program.click(await program.find('button[aria-label="Attach images"]'));
  await program.click(await program.find('button[aria-label="Remove image"]'));
  await eventually(
    "the list closed",
    async () => (await pageValue(`document.querySelector('[data-testid="attachment-list"]')`)) === null,
  );
  await eventually("the window collapsed", async () => (await windowInfo(overlay)).height === 54);

  await typeInto(await program.find(INPUT), "Which plan fits a team of five?" + KEYS.enter);
  await eventually("the window grown", async () => (await windowInfo(overlay)).height === 600);
  await wholeAnswerFinished();
  await snap("5-answer-after-removed-image");
});

test("a question cancelled while its context waits on a summary gives the field back", async () => {
  // A long conversation of the user's, opened in the overlay as the dashboard hands one over.
  const id = "conv_1_long";
  const rows = Array.from({ length: SUMMARISED_MESSAGES }, (_, index) => {
    const role = index % 2 ? "assistant" : "user";
    return `('msg_${index + 1}_${role}', '${id}', '${role}', 'earlier words ${index + 1}', ${index + 1})`;
  });
  await database(
    `INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('${id}', 'Long', 1, ${SUMMARISED_MESSAGES});
     INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ${rows.join(", ")};`,
  );
  await program.execute(
    `window.dispatchEvent(new CustomEvent("conversationSelected", { detail: { id: arguments[0] } }))`,
    [id],
  );
  // The first question gets its answer, which stays open above the field.
  await typeInto(await program.find(INPUT), "What did we agree on?" + KEYS.enter);
  await eventually("the first answer finished", () =>
    pageValue(
      `!document.querySelector(${JSON.stringify(INPUT)}).disabled && ${WHOLE_ANSWER_SHOWN}`,
    ),
  );

  holdingSummaries = true;
  chat.requests.length = 0;
  try {
    await typeInto(await program.find(INPUT), "And the price?" + KEYS.enter);
    await eventually("the summary held", () => chat.requests.some(({ held }) => held));
    await typeInto(await program.find(INPUT), KEYS.escape);
    await eventually(
      "the answer closed",
      async () => (await pageValue(`document.getElementById("popover-content")`)) === null,
    );
  } finally {
    holdingSummaries = false;
    chat.release();
  }
  const releasedAt = Date.now();
  await eventually("the summary answered", () =>
    chat.requests.every(({ held, firstPieceAt }) => !held || firstPieceAt > 0),
  );
  // Nothing marks the end of a question that stopped as it should, so the page is looked at once the
  // time it has for that is up: a question that went on regardless shows its loader and locks the field.
  await sleep(Math.max(0, releasedAt + 2000 - Date.now()));
  assert.equal(await pageValue(`document.querySelector(${JSON.stringify(INPUT)}).disabled`), false);
  assert.equal(await pageValue(`document.querySelector('[data-testid="answer-loading"]')`), null);
  assert.ok(
    !chat.requests.some(({ body }) => body.messages.at(-1).content[0]?.text === "And the price?"),
    "the cancelled question was asked",
  );
  await snap("6-cancelled-question");
});

test("dragging the handle moves the bar", async () => {
  const before = await windowInfo(overlay);
  const handle = await pageValue(
    `(() => { const box = document.querySelector('[aria-label="Drag window"]').getBoundingClientRect();
   return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) }; })()`,
  );
  const x = before.x + handle.x;
  const y = before.y + handle.y;
  await xdotool("mousemove", String(x), String(y), "mousedown", "1");
  await xdotool("mousemove", String(x + 5), String(y + 5));
  await sleep(200);
  for (let step = 1; step <= 4; ++step) {
    await xdotool("mousemove", String(x + 30 * step), String(y + 25 * step));
    await sleep(100);
  }
  await xdotool("mouseup", "1");
  // The drag starts where the first move with the button down left the pointer, 5 pixels on.
  const moved = await eventually("the bar moved", async () => {
    const info = await windowInfo(overlay);
    return info.x === before.x + 115 && info;
  });
  assert.deepEqual([moved.y, moved.width, moved.height], [before.y + 95, 600, 54]);
  await snap("5-dragged");
});

test("the toggle shortcut hides the bar", async () => {
  await xdotool("key", "ctrl+backslash");
  await eventually("the bar hidden", async () => !(await windowInfo(overlay)).mapped);
});
