import { bytesToBase64 } from "@/platform/base64";

/** The bytes of a binary object as standard Base64 (padded, no line breaks); an empty object gives "". */
export async function blobToBase64(blob: Blob): Promise<string> {
  return bytesToBase64(new Uint8Array(await blob.arrayBuffer()));
}
