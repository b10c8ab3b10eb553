import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { fromBase64, toBase64 } from "@/platform/bytes";
import { fetch, REQUEST_CANCELLED } from "@/platform/http";

const encoder = new TextEncoder();

/** A host whose HTTP plugin answers one request: the head, then the pieces one read at a time. */
function scriptRequest(host: FakeHost, status: number, pieces: string[]) {
  const pending = [...pieces];
  host
    .answer("plugin:http|fetch", () => 7)
    .answer("plugin:http|fetch_send", () => ({
      status,
      statusText: status === 200 ? "OK" : "No Content",
      url: "https://api.example.com/v1/final",
      headers: [
        ["content-type", "text/event-stream"],
        ["x-request-id", "r-1"],
      ],
      rid: 7,
    }))
    .answer("plugin:http|fetch_read_body", () => {
      const next = pending.shift();
      return next === undefined ? null : toBase64(encoder.encode(next));
    })
    .answer("plugin:http|fetch_cancel", null)
    .answer("plugin:http|fetch_cancel_body", null);
}

describe("fetch through the host", () => {
  let host: FakeHost;
  let uninstall: () => void;
  beforeEach(() => {
    host = new FakeHost();
    uninstall = installFakeHost(host, "main");
  });
  afterEach(() => uninstall());

  it("sends method, headers and body, and streams the answer piece by piece", async () => {
    scriptRequest(host, 200, ["data: Hel", "lo\n\n", "data: [DONE]\n\n"]);
    const response = await fetch("https://api.example.com/v1/chat", {
      method: "POST",
      headers: { Authorization: "Bearer k" },
      body: JSON.stringify({ q: "Grüße" }),
      maxRedirections: 3,
    });
    const config = host.callsOf("plugin:http|fetch")[0]?.args.clientConfig as Record<string, unknown>;
    expect(config.method).toBe("POST");
    expect(config.url).toBe("https://api.example.com/v1/chat");
    expect(config.headers).toEqual([
      ["authorization", "Bearer k"],
      ["content-type", "text/plain;charset=UTF-8"],
    ]);
    expect(new TextDecoder().decode(fromBase64(config.data as string))).toBe('{"q":"Grüße"}');
    expect(config.maxRedirections).toBe(3);

    expect(response.status).toBe(200);
    expect(response.statusText).toBe("OK");
    expect(response.url).toBe("https://api.example.com/v1/final");
    expect(response.headers.get("x-request-id")).toBe("r-1");
    const reader = response.body!.getReader();
    const pieces: string[] = [];
    for (let read = await reader.read(); !read.done; read = await reader.read()) {
      pieces.push(new TextDecoder().decode(read.value));
    }
    expect(pieces).toEqual(["data: Hel", "lo\n\n", "data: [DONE]\n\n"]);
  });

  it("gives no body for a status that has none", async () => {
    scriptRequest(host, 204, []);
    const response = await fetch("https://api.example.com/v1/none");
    expect(response.body).toBeNull();
    expect(host.callsOf("plugin:http|fetch")[0]?.args.clientConfig).toMatchObject({
      method: "GET",
      data: null,
    });
  });

  it("fails at once without sending when the signal is already aborted", async () => {
    scriptRequest(host, 200, []);
    const controller = new AbortController();
    controller.abort();
    await expect(fetch("https://api.example.com/", { signal: controller.signal })).rejects.toThrow(
      REQUEST_CANCELLED,
    );
    expect(host.calls).toEqual([]);
  });

  it("cancels the request and fails the body when aborted mid-stream", async () => {
    scriptRequest(host, 200, ["first", "second"]);
    const controller = new AbortController();
    const response = await fetch("https://api.example.com/", { signal: controller.signal });
    const reader = response.body!.getReader();
    expect(new TextDecoder().decode((await reader.read()).value)).toBe("first");
    controller.abort();
    await expect(reader.read()).rejects.toThrow(REQUEST_CANCELLED);
    await Promise.resolve();
    expect(host.callsOf("plugin:http|fetch_cancel")).toHaveLength(1);
    expect(host.callsOf("plugin:http|fetch_cancel_body")).toHaveLength(1);
  });

  it("rejects with the host's refusal as an Error", async () => {
    host.fail("plugin:http|fetch", "url not allowed on the configured scope: file:///etc/passwd");
    await expect(fetch("file:///etc/passwd")).rejects.toThrow(
      "url not allowed on the configured scope: file:///etc/passwd",
    );
  });
});
