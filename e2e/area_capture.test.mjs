// Selecting an area on the right-hand monitor: the selection windows open over both monitors, a real drag on
// the right one crops exactly that rectangle out of what the monitor showed, and Escape closes them all.
// Needs the two side-by-side monitors of `scripts/test-env --two-monitors`.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually } from "./support/eventually.mjs";
import { decodePng } from "./support/png.mjs";
import { Program } from "./support/program.mjs";

const run = promisify(execFile);

// The right monitor's left edge in screen pixels.
const RIGHT = 1920;
const BACKGROUND = [0x20, 0x60, 0xa0, 255];
const MARK = [0xe0, 0x40, 0x10, 255];
// The marked rectangle, in the right monitor's own pixels.
const MARKED = { x: 400, y: 300, width: 200, height: 150 };

const hex = ([r, g, b]) => ((r << 16) | (g << 8) | b).toString(16).padStart(6, "0");

let program;
let painter;

/** Makes the window with this label WebDriver's current one; false while it has no page yet. */
async function switchToWindow(label) {
  for (const handle of await program.command("GET", "/window/handles")) {
    await program.command("POST", "/window", { handle });
    if ((await program.execute("return window.__TALVERO__ && window.__TALVERO__.label")) === label) return true;
  }
  return false;
}

/** Waits for the selection page of this monitor to be on screen, ready for the mouse. */
async function selectionReady(monitorIndex) {
  await eventually(`the selection page of monitor ${monitorIndex}`, async () => {
    if (!(await switchToWindow(`capture-overlay-${monitorIndex}`))) return false;
    return program.execute("return document.querySelector('[data-slot=area-capture-overlay]') !== null");
  });
}

async function selectionWindows() {
  const { stdout } = await run("xwininfo", ["-root", "-tree"]);
  return stdout.split("\n").filter((line) => line.includes('"Screen Capture": ('));
}

/** The host events of these names that reach the overlay window from now on, in arrival order. */
async function recordEvents(names) {
  await eventually("the overlay window", () => switchToWindow("main"));
  await program.execute(
    `const names = arguments[0];
     window.e2eEvents = [];
     window.addEventListener("talvero:event", ({ detail }) => {
       if (names.includes(detail.event)) window.e2eEvents.push({ event: detail.event, payload: detail.payload });
     });`,
    [names],
  );
}

async function recordedEvents() {
  await switchToWindow("main");
  return program.execute("return window.e2eEvents");
}

before(async () => {
  const { stdout } = await run("xrandr", ["--listmonitors"]);
  assert.match(stdout, /^Monitors: 2$/m, "run under scripts/test-env --two-monitors");
  painter = spawn("python3", [
    new URL("./support/paint_windows.py", import.meta.url).pathname,
    `${RIGHT},0,1920,1080,${hex(BACKGROUND)}`,
    `${RIGHT + MARKED.x},${MARKED.y},${MARKED.width},${MARKED.height},${hex(MARK)}`,
  ]);
  const [ready] = await once(painter.stdout, "data");
  assert.equal(String(ready).trim(), "ready");
  program = await Program.start();
});

after(async () => {
  await program?.stop();
  painter?.stdin.end();
});

test("a drag on the right monitor captures exactly that rectangle of what the monitor showed", async () => {
  await recordEvents(["captured-selection"]);
  assert.equal(await program.invoke("start_screen_capture"), null);
  assert.equal((await selectionWindows()).length, 2);
  await selectionReady(1);

  // From (700, 500) up and left to (300, 200) of the right monitor: 400 × 300 pixels, the mark inside it.
  await run("xdotool", ["mousemove", RIGHT + 700, 500, "mousedown", 1]);
  await run("xdotool", ["mousemove", RIGHT + 500, 350]);
  await run("xdotool", ["mousemove", RIGHT + 300, 200, "mouseup", 1]);

  const [selection] = await eventually("the captured selection", async () => {
    const events = await recordedEvents();
    return events.length > 0 && events;
  });
  const image = decodePng(Buffer.from(selection.payload, "base64"));
  assert.deepEqual([image.width, image.height], [400, 300]);
  const wrong = [];
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const [screenX, screenY] = [300 + x, 200 + y];
      const marked =
        screenX >= MARKED.x &&
        screenX < MARKED.x + MARKED.width &&
        screenY >= MARKED.y &&
        screenY < MARKED.y + MARKED.height;
      const pixel = image.pixel(x, y);
      if (pixel.join() !== (marked ? MARK : BACKGROUND).join()) wrong.push(`(${x}, ${y}): ${pixel}`);
    }
  }
  assert.deepEqual(wrong.slice(0, 5), [], `${wrong.length} pixels differ`);
  await eventually("the selection windows to close", async () => (await selectionWindows()).length === 0);
});

test("Escape on the selection windows closes them all without a selection", async () => {
  await recordEvents(["captured-selection", "capture-closed"]);
  assert.equal(await program.invoke("start_screen_capture"), null);
  await selectionReady(0);
  await selectionReady(1);
  // The key goes to the window that has the keyboard focus: the one on the primary monitor.
  await run("xdotool", ["key", "Escape"]);
  await eventually("the selection windows to close", async () => (await selectionWindows()).length === 0);
  assert.deepEqual(await recordedEvents(), [{ event: "capture-closed", payload: null }]);
});
