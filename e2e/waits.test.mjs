// The polling wait that every end-to-end step goes through, on its own (no program): on a busy machine a check
// may take longer than the wait has left, or the pause between checks may end past the deadline.
import assert from "node:assert/strict";
import { test } from "node:test";

import { CHECK_FLOOR_MS, eventually, sleep } from "./support/eventually.mjs";

const WAIT_MS = 200;
const ROUND_TRIP_MS = 5;

test("a slow machine still gets its answer from a check that finishes after the wait's end", async (t) => {
  // Each case makes its check as the wait starts: the check knows when the wait ends. Every check takes a
  // moment, as a WebDriver round trip does.
  const cases = [
    {
      name: "the first check alone takes longer than the whole wait",
      checkUntil: () => async () => (await sleep(WAIT_MS + 300), "answer"),
    },
    {
      name: "the answer is there only once the wait's end has passed",
      checkUntil: (end) => async () => (await sleep(ROUND_TRIP_MS), Date.now() >= end && "answer"),
    },
    {
      name: "a check that throws until the wait's end, then answers",
      checkUntil: (end) => async () => {
        await sleep(ROUND_TRIP_MS);
        if (Date.now() < end) throw new Error("no window yet");
        return "answer";
      },
    },
  ];
  for (const { name, checkUntil } of cases) {
    await t.test(name, async () => {
      const check = checkUntil(Date.now() + WAIT_MS);
      assert.equal(await eventually("the answer", check, WAIT_MS), "answer");
    });
  }
});

test("a wait that runs out says what its last check gave, and never a negative time", async (t) => {
  const cases = [
    { name: "a check that keeps giving false", check: () => false, said: /the last check gave false/ },
    {
      name: "a check that keeps throwing",
      check: () => {
        throw new Error("no such element");
      },
      said: /the last check failed: no such element/,
    },
    {
      name: "a check that never settles",
      check: () => new Promise(() => {}),
      said: new RegExp(`a check for "the answer" did not finish within ${CHECK_FLOOR_MS} ms`),
    },
  ];
  for (const { name, check, said } of cases) {
    await t.test(name, async () => {
      const failure = await eventually("the answer", check, WAIT_MS).then(
        () => assert.fail("the wait gave an answer"),
        (error) => error,
      );
      assert.match(failure.message, new RegExp(`^the answer did not happen within ${WAIT_MS} ms`));
      assert.match(failure.message, said);
      assert.doesNotMatch(failure.message, /-\d+ ms/);
    });
  }
});
