export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls until the check gives a truthy value and returns it; throws after the time limit. */
export async function eventually(what, check, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${timeoutMs} ms`);
    await sleep(50);
  }
}
