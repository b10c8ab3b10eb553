/**
 * An identifier made in the web UI: the prefix, "_", the time in milliseconds, "_" and up to `randomLength`
 * base-36 characters taken from the fraction digits of a random number.
 */
export function makeId(prefix: string, randomLength: number, now = Date.now()): string {
  return `${prefix}_${now}_${Math.random()
    .toString(36)
    .substring(2, 2 + randomLength)}`;
}
