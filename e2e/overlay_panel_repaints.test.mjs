// The overlay's answer panel in the real program looks the same after an answer streamed in a hundred pieces
// as after the same answer in one piece. The overlay is a see-through window, and WebKit's painting without
// compositing lays each partial repaint over the view's last picture: a translucent panel would so grow
// opaque where the answer was repainted piece by piece. Under Xvfb no compositor lays the window over what
// is behind it, so the check reads the window's own pixels of the panel's answer area, alpha included: what
// any compositor would lay over the desktop.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually, sleep } from "./support/eventually.mjs";
import { chooseProviders, startChatProvider } from "./support/loopback_providers.mjs";
import { Program } from "./support/program.mjs";
import { findWindow, windowInfo, windowPixels } from "./support/x11.mjs";

const run = promisify(execFile);
const OVERLAY_TITLE = "Talvo AI - AI Assistant";
const INPUT = 'input[placeholder^="I am your sales coach"]';
const KEYS = { enter: "\uE007", escape: "\uE00C" };
const ANSWER =
  "Ask which tools they use today and what it costs them when a report is late. Then show the dashboard " +
  "that answers it, with their own numbers, and offer a two-week pilot for the team that feels it most. " +
  "Keep the price for the second call, once they have said what the delay costs.";
const PIECES = 100;
const IN_ONE_PIECE = "How do I open?";
const PIECE_BY_PIECE = "And how do I go on?";

let program;
let chat;
let overlay;

const pageValue = (expression) => program.execute(`return ${expression}`);
const typeIntoField = async (text) =>
  program.command("POST", `/element/${await program.find(INPUT)}/value`, { text });

/** The answer in a hundred pieces for the question asked piece by piece, else in one piece. */
function pieces(body) {
  if (!JSON.stringify(body.messages.at(-1)).includes(PIECE_BY_PIECE)) return [ANSWER];
  const size = Math.ceil(ANSWER.length / PIECES);
  return Array.from({ length: PIECES }, (_, index) => ANSWER.slice(index * size, (index + 1) * size));
}

/** The pixels of the box, row by row as [r, g, b, a], in the window's own picture. */
async function pixelsOf(box) {
  const picture = await windowPixels(overlay);
  const rows = [];
  for (let y = box.top; y < box.bottom; y++) {
    const row = [];
    for (let x = box.left; x < box.right; x++) row.push(picture.pixel(x, y));
    rows.push(row);
  }
  return rows;
}

/** Asks the question, waits for the whole answer painted in its panel, and gives the answer area's pixels. */
async function answeredArea(question) {
  await typeIntoField(question + KEYS.enter);
  await eventually("the whole answer shown", () =>
    pageValue(`document.getElementById("popover-content")?.textContent.includes(${JSON.stringify(ANSWER)})`),
  );
  // The field takes the next question once the stream has ended.
  await eventually("the answer finished", () =>
    pageValue(`!document.querySelector(${JSON.stringify(INPUT)}).disabled`),
  );
  await eventually("the panel laid out under the field, its opening over", async () => {
    const rect = await pageValue(
      `document.getElementById("popover-content").getBoundingClientRect().toJSON()`,
    );
    return rect.top >= 54 && rect.bottom <= 600 && rect.height > 300;
  });
  // The part of the panel the answer streams into, where its repaints fall.
  const rect = await pageValue(
    `document.querySelector("#popover-content [data-slot=scroll-area]").getBoundingClientRect().toJSON()`,
  );
  const box = {
    left: Math.floor(rect.left),
    top: Math.floor(rect.top),
    right: Math.ceil(rect.right),
    bottom: Math.ceil(rect.bottom),
  };
  // The web view paints a moment after the page has changed: the picture is the one two reads agree on.
  let previous = null;
  const settled = await eventually("the panel painted", async () => {
    const now = JSON.stringify(await pixelsOf(box));
    const same = now === previous;
    previous = now;
    return same && now;
  });
  await typeIntoField(KEYS.escape);
  await eventually("the window collapsed", async () => (await windowInfo(overlay)).height === 54);
  return { box, rows: JSON.parse(settled) };
}

before(async () => {
  chat = await startChatProvider({ answer: pieces, gapMs: 20 });
  program = await Program.start();
  await chooseProviders(program, { chat: chat.template });
  await program.reload(INPUT);
  await eventually("the shortcuts registered", () => program.invoke("check_shortcuts_registered"));
  overlay = await eventually("the overlay window", () => findWindow(OVERLAY_TITLE));
  // The pages re-register the shortcuts as they start; a press that meets a re-registration is pressed again.
  await eventually("the bar on screen", async () => {
    await run("xdotool", ["key", "ctrl+backslash"]);
    await sleep(500);
    return (await windowInfo(overlay)).mapped;
  });
});

after(async () => {
  await program?.stop();
  await chat?.close();
});

test("the answer area's pixels after an answer in a hundred pieces are those after it in one", async () => {
  const once = await answeredArea(IN_ONE_PIECE);
  const pieceByPiece = await answeredArea(PIECE_BY_PIECE);
  assert.ok(chat.requests.some(({ body }) => pieces(body).length === PIECES), "no answer came in pieces");

  assert.deepEqual(pieceByPiece.box, once.box);
  const differing = [];
  once.rows.forEach((row, y) =>
    row.forEach((pixel, x) => {
      const other = pieceByPiece.rows[y][x];
      if (pixel.some((channel, index) => channel !== other[index]))
        differing.push({ x: x + once.box.left, y: y + once.box.top, once: pixel, pieceByPiece: other });
    }),
  );
  const rows = new Set(differing.map(({ y }) => y));
  assert.equal(
    differing.length,
    0,
    `${differing.length} pixels differ, on ${rows.size} rows ` +
      `(${Math.min(...rows)} to ${Math.max(...rows)}); ` +
      `the first: ${JSON.stringify(differing.slice(0, 3))}`,
  );
});
