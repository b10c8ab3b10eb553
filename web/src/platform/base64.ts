// Bytes handed to String.fromCharCode at once: far below the engines' argument limits.
const CHUNK = 0x8000;

// The engine's own Base64 codec where it has one (WebKit does; the test runtimes may not): a speech recording
// is hundreds of kilobytes, which a script loop takes many milliseconds to convert.
interface NativeBase64 {
  fromBase64?: (text: string) => Uint8Array<ArrayBuffer>;
}
interface NativeBase64Bytes {
  toBase64?: () => string;
}

/** Standard Base64 (RFC 4648 alphabet, padded, no line breaks): how bytes cross the JSON command channel. */
export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as NativeBase64Bytes).toBase64;
  if (native) return native.call(bytes);
  let binary = "";
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return btoa(binary);
}

/** The bytes of Base64 text; text outside the alphabet throws. */
export function base64ToBytes(base64: string): Uint8Array<ArrayBuffer> {
  const native = (Uint8Array as NativeBase64).fromBase64;
  if (native) return native(base64);
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}
