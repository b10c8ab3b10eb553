export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long a wait pauses between two checks.
const POLL_INTERVAL_MS = 50;

// The least time a check is given, however little of its wait is left: on a busy machine one WebDriver round
// trip alone can take seconds, and a check cut off before it could answer tells nothing about what it checks.
export const CHECK_FLOOR_MS = 5000;

/**
 * The outcome of `promise`, or a failure naming `what` once `ms` have passed without one: a step that never
 * settles (a frozen web process, a peer that stopped answering) fails the test instead of holding it.
 */
export function withinTime(what, promise, ms) {
  const limit = Math.round(ms);
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish within ${limit} ms`)), limit);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

/**
 * Polls until the check gives a truthy value and returns it. A check that throws is tried again (a window may
 * be coming or going). Checks go on until one ends after the wait's time is up, so the last look is taken at
 * its end; every check, that one too, is given what is left of the wait but at least CHECK_FLOOR_MS. A slow
 * machine so gets its whole wait, and a check that hangs still ends it, at most CHECK_FLOOR_MS late. The
 * failure says what the last check gave or threw.
 */
export async function eventually(what, check, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await withinTime(
        `a check for "${what}"`,
        Promise.resolve().then(check),
        Math.max(deadline - Date.now(), CHECK_FLOOR_MS),
      );
      if (value) return value;
      last = `the last check gave ${String(value)}`;
    } catch (error) {
      last = `the last check failed: ${error?.message ?? error}`;
    }
    const left = deadline - Date.now();
    if (left <= 0) throw new Error(`${what} did not happen within ${timeoutMs} ms (${last})`);
    await sleep(Math.min(POLL_INTERVAL_MS, left));
  }
}
