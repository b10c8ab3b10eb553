import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { base64ToBytes, bytesToBase64 } from "@/platform/base64";
import { appendFile, blobBase64, blobFromBase64 } from "@/platform/blobContents";
import { fetch } from "@/platform/http";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host);
  host
    .answer("plugin:http|fetch", null)
    .answer("plugin:http|fetch_send", { status: 204, statusText: "", url: "", headers: [], rid: 2 });
});

afterEach(() => {
  uninstall();
  vi.restoreAllMocks();
});

function sentData(): string {
  return (host.callsOf("plugin:http|fetch")[0]?.args as { clientConfig: { data: string } }).clientConfig.data;
}

// A blob made here must never be read back: in WebKit that is a trip to another process per recording.
function forbidReadingBlobs() {
  vi.spyOn(Blob.prototype, "arrayBuffer").mockRejectedValue(new Error("read a blob back"));
}

describe("blobs made from Base64", () => {
  const wav = new Uint8Array([82, 73, 70, 70, 0, 255, 13, 10, 7]);
  const plain = bytesToBase64(wav);

  it.each([
    ["plain text goes on as it came", plain, plain],
    ["text with line breaks goes on in the plain form", `${plain.slice(0, 4)}\n${plain.slice(4)}`, plain],
  ])("%s, as the body of a request, without reading the blob", async (_, given, sent) => {
    const blob = blobFromBase64(given, "audio/wav");
    expect([blob.size, blob.type]).toEqual([wav.length, "audio/wav"]);
    forbidReadingBlobs();
    await fetch("https://stt.example/", { method: "POST", body: blob });
    expect(sentData()).toBe(sent);
    const { headers } = (
      host.callsOf("plugin:http|fetch")[0]?.args as { clientConfig: { headers: string[][] } }
    ).clientConfig;
    expect(headers).toContainEqual(["content-type", "audio/wav"]);
  });

  it("keeps its bytes in the file a form makes of it", async () => {
    const form = new FormData();
    appendFile(form, "file", blobFromBase64(plain, "audio/wav"), "audio.wav");
    forbidReadingBlobs();
    await fetch("https://stt.example/", { method: "POST", body: form });
    const text = new TextDecoder("latin1").decode(base64ToBytes(sentData()));
    expect(text).toContain(`filename="audio.wav"\r\nContent-Type: audio/wav\r\n\r\nRIFF\x00\xff\r\n\x07\r\n`);
  });

  it("rejects text outside the Base64 alphabet", () => {
    expect(() => blobFromBase64("not base64!", "audio/wav")).toThrow();
  });

  it("leaves other blobs to be read", async () => {
    expect(await blobBase64(new Blob([wav]))).toBe(plain);
    expect(await blobBase64(new Blob([]))).toBe("");
  });
});
