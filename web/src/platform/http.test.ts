import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { fetch } from "@/platform/http";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host);
  host.answer("plugin:http|fetch", () => 1).answer("plugin:http|fetch_cancel", null);
});

afterEach(() => uninstall());

function sendAnswers(status: number, chunks: { data: string; done: boolean }[]) {
  host
    .answer("plugin:http|fetch_send", {
      status,
      statusText: "Status text",
      url: "https://final.example/",
      headers: [["x-reply", "1"]],
      rid: 2,
    })
    .answer("plugin:http|fetch_read_body", () => chunks.shift() ?? new Promise(() => undefined));
}

describe("fetch through the host", () => {
  it("hands the request to the host and reads the body chunk by chunk", async () => {
    sendAnswers(201, [
      { data: btoa("Gr\xc3"), done: false },
      { data: btoa("\xbc\xc3\x9fe"), done: false },
      { data: "", done: true },
    ]);
    const response = await fetch("https://a.example/x", {
      method: "POST",
      headers: { Authorization: "Bearer k" },
      body: "payload",
    });
    expect(host.callsOf("plugin:http|fetch")[0]?.args).toEqual({
      clientConfig: {
        method: "POST",
        url: "https://a.example/x",
        headers: [
          ["authorization", "Bearer k"],
          ["content-type", "text/plain;charset=UTF-8"],
        ],
        data: btoa("payload"),
      },
    });
    expect([response.status, response.statusText, response.url, response.headers.get("x-reply")]).toEqual([
      201,
      "Status text",
      "https://final.example/",
      "1",
    ]);
    expect(await response.text()).toBe("Grüße");
  });

  it("sends a form with a file as multipart bytes that parse back to the same fields", async () => {
    sendAnswers(204, []);
    const form = new FormData();
    form.append("file", new Blob([new Uint8Array([0, 255, 13, 10])], { type: "audio/wav" }), 'a "b"\r\n.wav');
    form.append("model", "line one\nline two");
    await fetch("https://a.example/stt", { method: "POST", body: form });

    const { headers, data } = (
      host.callsOf("plugin:http|fetch")[0]?.args as {
        clientConfig: { headers: [string, string][]; data: string };
      }
    ).clientConfig;
    const contentType = new Map(headers).get("content-type")!;
    expect(contentType).toMatch(/^multipart\/form-data; boundary=/);
    const bytes = Uint8Array.from(atob(data), (char) => char.charCodeAt(0));
    const text = new TextDecoder("latin1").decode(bytes);
    expect(text).toContain(
      'name="file"; filename="a %22b%22%0D%0A.wav"\r\nContent-Type: audio/wav\r\n\r\n\x00\xff\r\n\r\n',
    );
    const parsed = await new Response(bytes, { headers: { "content-type": contentType } }).formData();
    expect(parsed.get("model")).toBe("line one\r\nline two");
    const file = parsed.get("file") as File;
    expect([file.type, [...new Uint8Array(await file.arrayBuffer())]]).toEqual([
      "audio/wav",
      [0, 255, 13, 10],
    ]);
  });

  it("gives no body for a status that has none, and no data for a request without a body", async () => {
    sendAnswers(204, []);
    const response = await fetch("https://a.example/x");
    expect(response.body).toBeNull();
    expect(host.callsOf("plugin:http|fetch")[0]?.args).toMatchObject({
      clientConfig: { method: "GET", data: null },
    });
    expect(host.callsOf("plugin:http|fetch_read_body")).toHaveLength(0);
  });

  it("fails a cancelled request with Request cancelled: before sending, and while the body is read", async () => {
    await expect(fetch("https://a.example/x", { signal: AbortSignal.abort() })).rejects.toThrow(
      "Request cancelled",
    );
    expect(host.calls).toHaveLength(0);

    sendAnswers(200, [{ data: btoa("one"), done: false }]);
    const controller = new AbortController();
    const response = await fetch("https://a.example/x", { signal: controller.signal });
    const reader = response.body!.getReader();
    expect(new TextDecoder().decode((await reader.read()).value)).toBe("one");
    const pending = reader.read();
    controller.abort();
    await expect(pending).rejects.toThrow("Request cancelled");
    expect(host.callsOf("plugin:http|fetch_cancel").map(({ args }) => args)).toEqual([{ rid: 1 }]);
  });

  it("fails with the host's text when the host refuses the request", async () => {
    host.fail("plugin:http|fetch_send", "url not allowed on the configured scope: ftp://x");
    await expect(fetch("ftp://x")).rejects.toThrow("url not allowed on the configured scope: ftp://x");
  });
});
