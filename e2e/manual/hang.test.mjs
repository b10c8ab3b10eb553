// A test that hangs on purpose, to see the time limits at work: the page's script spins forever, freezing the
// web process as a stuck page would, so the WebDriver command waits until the test's limit fails it. Not part of the suite (e2e/run takes e2e/*.test.mjs
// only); run it by hand inside scripts/test-env with a short limit:
//   E2E_TEST_LIMIT_MS=15000 scripts/test-env -- e2e/run e2e/manual/hang.test.mjs
import { after, before, test } from "node:test";

import { Program } from "../support/program.mjs";

let program;
before(async () => {
  program = await Program.start();
});
after(async () => {
  await program.stop();
});

test("a page script that never answers is failed by the test's time limit", async () => {
  await program.execute("for (;;) {}");
});
