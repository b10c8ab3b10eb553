import { base64ToBytes, bytesToBase64 } from "@/platform/base64";

interface Contents {
  bytes: Uint8Array<ArrayBuffer>;
  base64: string;
  /** The reference under which the host still holds these bytes, when they came from it. */
  held?: string;
}

// WebKit keeps a Blob's bytes out of the page, in its network process: reading them back is a trip there and
// back, tens of milliseconds for a recording. The binary objects made here from Base64 keep their bytes and
// their text beside them in the page, so that sending one on through the host costs neither a read nor a
// second encoding. The caller's bytes are never changed, so both stay true to the object.
const known = new WeakMap<Blob, Contents>();

const PLAIN_BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

// Event payloads whose bytes the host holds for a while (a recording it sent), newest last: a request through
// the host names them by reference rather than copying them back. The host holds only a few and each is taken
// by one request, so no more are remembered here.
const HELD_REMEMBERED = 4;
const heldByHost: { base64: string; reference: string }[] = [];

/** Notes that the host holds the bytes of the Base64 text `base64` under `reference`. */
export function rememberHeldBytes(base64: string, reference: string): void {
  if (heldByHost.some((entry) => entry.reference === reference)) return;
  heldByHost.push({ base64, reference });
  if (heldByHost.length > HELD_REMEMBERED) heldByHost.shift();
}

/** The host's reference for the bytes of `blob`, if it holds them; a reference is named by one request only. */
export function takeHeldReference(blob: Blob): string | undefined {
  const contents = known.get(blob);
  const reference = contents?.held;
  if (reference === undefined) return undefined;
  delete contents!.held;
  const at = heldByHost.findIndex((entry) => entry.reference === reference);
  if (at >= 0) heldByHost.splice(at, 1);
  return reference;
}

/** A binary object of the bytes that `base64` stands for; text outside the Base64 alphabet throws. */
export function blobFromBase64(base64: string, type: string): Blob {
  const bytes = base64ToBytes(base64);
  const blob = new Blob([bytes], { type });
  // Text with line breaks or without padding decodes too, but the host takes only the plain form.
  known.set(blob, {
    bytes,
    base64: isPlainBase64(base64) ? base64 : bytesToBase64(bytes),
    held: heldByHost.find((entry) => entry.base64 === base64)?.reference,
  });
  return blob;
}

/** Adds `blob` to the form as a file; the file the form makes of it keeps what is known of the blob. */
export function appendFile(form: FormData, name: string, blob: Blob, fileName: string): void {
  form.append(name, blob, fileName);
  const contents = known.get(blob);
  const file = form.getAll(name).at(-1);
  if (contents && file instanceof Blob) known.set(file, contents);
}

export async function blobBytes(blob: Blob): Promise<Uint8Array<ArrayBuffer>> {
  return known.get(blob)?.bytes ?? new Uint8Array(await blob.arrayBuffer());
}

/** The bytes of a binary object as standard Base64 (padded, no line breaks); an empty object gives "". */
export async function blobBase64(blob: Blob): Promise<string> {
  return known.get(blob)?.base64 ?? bytesToBase64(await blobBytes(blob));
}

function isPlainBase64(text: string): boolean {
  return text.length % 4 === 0 && PLAIN_BASE64.test(text);
}
