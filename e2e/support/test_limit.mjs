// Loaded into every end-to-end test file (e2e/run imports it first): gives each test E2E_TEST_LIMIT_MS. Once a
// test has run that long, the screen and the programs' thread stacks are kept (collectEvidence prints where),
// then every WebDriver command fails with a message naming the limit and every program is stopped, so that
// whatever the test waited for ends; the test then fails with that message.
import { afterEach, beforeEach } from "node:test";

import { collectEvidence } from "./evidence.mjs";
import { Program } from "./program.mjs";

const limitMs = Number(process.env.E2E_TEST_LIMIT_MS);

let watchdog;
// Set once the running test is past its limit: resolves with the failure to report.
let overrun = null;

beforeEach((t) => {
  Program.resume();
  overrun = null;
  watchdog = setTimeout(() => {
    overrun = (async () => {
      const what = `the test "${t.name}" ran past its time limit of ${limitMs} ms`;
      console.error(`e2e: ${what}; collecting the screen and the thread stacks`);
      const folder = await collectEvidence(t.name, Program.running());
      const failure = new Error(`${what} (screen and thread stacks in ${folder})`);
      await Program.abandonAll(failure);
      return failure;
    })();
  }, limitMs);
});

afterEach(async () => {
  clearTimeout(watchdog);
  if (overrun) throw await overrun;
});
