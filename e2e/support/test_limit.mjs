// Loaded into every end-to-end test file (e2e/run imports it first): gives each test E2E_TEST_LIMIT_MS. Once a
// test has run that long, the screen and the programs' thread stacks are kept (collectEvidence prints where),
// and then every WebDriver command fails with a message naming the limit and every program is stopped, so the
// test fails at once, whatever it waited for.
import { afterEach, beforeEach } from "node:test";

import { collectEvidence } from "./evidence.mjs";
import { Program } from "./program.mjs";

const limitMs = Number(process.env.E2E_TEST_LIMIT_MS);

let watchdog;

beforeEach((t) => {
  Program.resume();
  watchdog = setTimeout(async () => {
    const what = `the test "${t.name}" ran past its time limit of ${limitMs} ms`;
    console.error(`e2e: ${what}; collecting the screen and the thread stacks`);
    const folder = await collectEvidence(t.name, Program.running());
    await Program.abandonAll(new Error(`${what} (screen and thread stacks in ${folder})`));
  }, limitMs);
});

afterEach(() => clearTimeout(watchdog));
