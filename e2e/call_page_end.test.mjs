// A call's recording of the speakers ends with the overlay's page, in the real program: a call started there,
// then the page reloaded (as it is when its web process is replaced); the program holds no record stream
// afterwards, and the new page offers to start a call.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { eventually, sleep } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import { recordStreamsOf, waitForCapture } from "./support/speakers.mjs";

const INPUT = 'input[placeholder^="I am your sales coach"]';

let program;

// Empty while a page is still being replaced.
const pageText = () => program.execute("return document.body.innerText").catch(() => "");

before(async () => {
  program = await Program.start();
  await program.invoke("open_overlay");
  assert.ok(await program.switchTo("main"), "no overlay window");
});

after(async () => {
  await program?.stop();
});

test("a call's capture ends when the overlay's page is reloaded", async () => {
  await program.click(await program.findByText("button", "Start Call"));
  await waitForCapture();
  assert.notDeepEqual(await recordStreamsOf(program.app.pid), []);

  await program.reload(INPUT);
  await eventually("the new page offering a call", async () => (await pageText()).includes("Start Call"));
  await sleep(3000);
  assert.deepEqual(await recordStreamsOf(program.app.pid), []);
  const shown = await pageText();
  assert.ok(shown.includes("Start Call") && !shown.includes("Pause Call"), shown);
});
