// Bytes handed to String.fromCharCode at once: far below the engines' argument limits.
const CHUNK = 0x8000;

/** Standard Base64 (RFC 4648 alphabet, padded, no line breaks): how bytes cross the JSON command channel. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return btoa(binary);
}

export function base64ToBytes(base64: string): Uint8Array<ArrayBuffer> {
  return Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
}
