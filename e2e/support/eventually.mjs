export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Polls until the check gives a truthy value and returns it. A check that throws is tried again (a window may
 * be coming or going); after the time limit the last error goes into the failure.
 */
export async function eventually(what, check, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let failure;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      failure = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`${what} did not happen within ${timeoutMs} ms${failure ? `: ${failure}` : ""}`);
    }
    await sleep(50);
  }
}
