import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { type CommandArgs, FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { appendFile, blobFromBase64 } from "@/platform/blobContents";
import { listen } from "@/platform/event";
import { HOST_EVENT } from "@/platform/host";
import { fetch, HELD_BYTES_GONE } from "@/platform/http";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host);
  host.answer("plugin:http|fetch", null).answer("plugin:http|fetch_cancel", null);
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
      rid: host.callsOf("plugin:http|fetch_send")[0]?.args.rid,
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
    // Only the piece asked for with the send, which the response leaves unread.
    expect(host.callsOf("plugin:http|fetch_read_body").length).toBeLessThanOrEqual(1);

    // A HEAD request's answer has no body either, and asks for no piece of one.
    sendAnswers(200, []);
    const head = await fetch("https://a.example/x", { method: "HEAD" });
    expect(head.body).toBeNull();
    expect(host.callsOf("plugin:http|fetch_read_body").length).toBeLessThanOrEqual(1);
    // Nothing reads the host's end of either: it is told to let both go.
    await vi.waitFor(() => expect(host.callsOf("plugin:http|fetch_cancel_body")).toHaveLength(2));
  });

  it("asks for the head and the first piece with the request, before the host has answered it", async () => {
    let answerRequest: (value: null) => void = () => undefined;
    host
      .answer("plugin:http|fetch", () => new Promise((resolve) => (answerRequest = resolve)))
      .answer("plugin:http|fetch_send", ({ rid }: CommandArgs) => ({
        status: 200,
        statusText: "OK",
        url: "",
        headers: [],
        rid,
      }))
      .answer("plugin:http|fetch_read_body", { data: btoa("whole"), done: true });
    const pending = fetch("https://a.example/x");
    await vi.waitFor(() => expect(host.callsOf("plugin:http|fetch_read_body")).toHaveLength(1));
    const { rid } = host.callsOf("plugin:http|fetch")[0]!.args;
    expect(host.calls.map(({ cmd, args }) => [cmd, args.rid])).toEqual([
      ["plugin:http|fetch", rid],
      ["plugin:http|fetch_send", rid],
      ["plugin:http|fetch_read_body", rid],
    ]);
    answerRequest(null);
    expect(await (await pending).text()).toBe("whole");
    expect(host.callsOf("plugin:http|fetch_read_body")).toHaveLength(1);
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
    expect(host.callsOf("plugin:http|fetch_cancel").map(({ args }) => args)).toEqual([
      { rid: host.callsOf("plugin:http|fetch")[0]!.args.rid },
    ]);
  });

  it("fails with the host's text when the host refuses the request", async () => {
    host.fail("plugin:http|fetch_send", "url not allowed on the configured scope: ftp://x");
    await expect(fetch("ftp://x")).rejects.toThrow("url not allowed on the configured scope: ftp://x");
  });
});

describe("bytes the host holds", () => {
  const recording = new Uint8Array([82, 73, 70, 70, 0, 1, 2, 255]);
  const recordingBase64 = btoa(String.fromCharCode(...recording));

  // The host sends a recording in an event and holds its bytes: as the payload itself (an utterance), or as
  // its "data" beside other members (the microphone's recording with its id). The page makes a form of it, as
  // for speech.
  async function formOfHeldRecording(
    reference: string,
    shape: "payload" | "data member" = "payload",
  ): Promise<{ form: FormData; audio: Blob }> {
    let audio: Blob | undefined;
    const unlisten = await listen<string | { data: string }>("speech-detected", ({ payload }) => {
      audio = blobFromBase64(typeof payload === "string" ? payload : payload.data, "audio/wav");
    });
    const payload = shape === "payload" ? recordingBase64 : { recordingId: 7, data: recordingBase64 };
    window.dispatchEvent(
      new CustomEvent(HOST_EVENT, { detail: { event: "speech-detected", payload, held: reference } }),
    );
    unlisten();
    const form = new FormData();
    appendFile(form, "file", audio!, "audio.wav");
    form.append("model", "whisper-1");
    return { form, audio: audio! };
  }

  function sentData(call: number): unknown {
    return (host.callsOf("plugin:http|fetch")[call]?.args as { clientConfig: { data: unknown } }).clientConfig
      .data;
  }

  // The multipart bytes the host sends for a body in parts, with `held` standing for the held bytes.
  function wireBytes(data: unknown, held: Uint8Array): Uint8Array<ArrayBuffer> {
    const parts = (typeof data === "string" ? [data] : (data as (string | { held: string })[])).map((part) =>
      typeof part === "string" ? Uint8Array.from(atob(part), (char) => char.charCodeAt(0)) : held,
    );
    const bytes = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
    parts.reduce((offset, part) => (bytes.set(part, offset), offset + part.length), 0);
    return bytes;
  }

  async function parsedForm(call: number, held: Uint8Array) {
    const headers = new Map(
      (host.callsOf("plugin:http|fetch")[call]?.args as { clientConfig: { headers: [string, string][] } })
        .clientConfig.headers,
    );
    const form = await new Response(wireBytes(sentData(call), held), {
      headers: { "content-type": headers.get("content-type")! },
    }).formData();
    return {
      model: form.get("model"),
      file: [...new Uint8Array(await (form.get("file") as File).arrayBuffer())],
    };
  }

  it.each(["payload", "data member"] as const)(
    "names held bytes (the %s) by reference once, and sends them themselves afterwards",
    async (shape) => {
      sendAnswers(200, [{ data: "", done: true }]);
      const { form, audio } = await formOfHeldRecording(`ref-1-${shape}`, shape);
      await fetch("https://a.example/stt", { method: "POST", body: form });
      const data = sentData(0) as unknown[];
      expect(data.filter((part) => typeof part !== "string")).toEqual([{ held: `ref-1-${shape}` }]);
      expect(await parsedForm(0, recording)).toEqual({ model: "whisper-1", file: [...recording] });

      // The host took them with that request: the next one carries the bytes.
      sendAnswers(200, [{ data: "", done: true }]);
      await fetch("https://a.example/raw", { method: "POST", body: audio });
      expect(sentData(1)).toBe(recordingBase64);
    },
  );

  it("sends the bytes themselves when the host no longer holds them, and the request goes through", async () => {
    sendAnswers(200, []);
    let refused: unknown;
    host.answer("plugin:http|fetch", ({ rid }: CommandArgs) => {
      if (refused !== undefined) return null;
      refused = rid;
      throw new Error(HELD_BYTES_GONE);
    });
    // As on the host, the body asked for under the refused request's id is not there.
    host.answer("plugin:http|fetch_read_body", ({ rid }: CommandArgs) => {
      if (rid === refused) throw new Error(`resource id ${String(rid)} is invalid`);
      return { data: btoa("transcript"), done: true };
    });
    const { form } = await formOfHeldRecording("ref-2");
    const response = await fetch("https://a.example/stt", { method: "POST", body: form });
    expect(await response.text()).toBe("transcript");
    expect(sentData(0)).toContainEqual({ held: "ref-2" });
    expect(typeof sentData(1)).toBe("string");
    expect(await parsedForm(1, new Uint8Array())).toEqual({ model: "whisper-1", file: [...recording] });
  });

  it("names no reference for bytes other than the held ones", async () => {
    sendAnswers(200, [{ data: "", done: true }]);
    await formOfHeldRecording("ref-3");
    const other = blobFromBase64(btoa("other"), "audio/wav");
    await fetch("https://a.example/raw", { method: "POST", body: other });
    expect(sentData(0)).toBe(btoa("other"));
  });
});
