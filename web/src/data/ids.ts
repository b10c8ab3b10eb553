/**
 * An identifier made in the web UI: the prefix, "_", the time in milliseconds, "_" and up to `randomLength`
 * base-36 characters taken from the fraction digits of a random number.
 */
export function makeId(prefix: string, randomLength: number, now = Date.now()): string {
  return `${prefix}_${now}_${Math.random()
    .toString(36)
    .substring(2, 2 + randomLength)}`;
}

/**
 * A random version-4 UUID. Built from `getRandomValues`, which every page has: `randomUUID` exists only in
 * secure contexts, and the app's own scheme is not one.
 */
export function randomUuid(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
