export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The outcome of `promise`, or a failure naming `what` once `ms` have passed without one: a step that never
 * settles (a frozen web process, a peer that stopped answering) fails the test instead of holding it.
 */
export function withinTime(what, promise, ms) {
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(
      () => reject(new Error(`${what} did not finish within ${Math.round(ms)} ms`)),
      Math.max(0, ms),
    );
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

/**
 * Polls until the check gives a truthy value and returns it. A check that throws is tried again (a window may
 * be coming or going); after the time limit the last error goes into the failure. A check that hangs is given
 * only the time left, so the limit holds either way.
 */
export async function eventually(what, check, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let failure;
  for (;;) {
    try {
      const value = await withinTime(
        `a check for "${what}"`,
        Promise.resolve().then(check),
        deadline - Date.now(),
      );
      if (value) return value;
    } catch (error) {
      failure = error;
    }
    if (Date.now() >= deadline) {
      throw new Error(`${what} did not happen within ${timeoutMs} ms${failure ? `: ${failure}` : ""}`);
    }
    await sleep(50);
  }
}
