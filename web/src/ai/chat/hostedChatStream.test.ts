import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ChatRequest } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { FakeHost, type CommandArgs } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

interface PendingCall {
  args: CommandArgs;
  finish: (answer: string) => void;
  fail: (text: string) => void;
}

let host: FakeHost;
let uninstall: () => void;
let calls: PendingCall[];

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host);
  localStorage.setItem("Talvero_api_enabled", "true");
  calls = [];
  host.answer(
    "chat_stream_response",
    (args: CommandArgs) =>
      new Promise((resolve, reject) =>
        calls.push({ args, finish: resolve, fail: (text) => reject(new Error(text)) }),
      ),
  );
});

afterEach(() => {
  uninstall();
  localStorage.clear();
});

const ask = (request: Partial<ChatRequest> = {}) => fetchAIResponse({ userMessage: "Hi", ...request });

async function rest(stream: AsyncGenerator<string>): Promise<string[]> {
  const pieces: string[] = [];
  for await (const piece of stream) pieces.push(piece);
  return pieces;
}

async function started(count: number): Promise<string[]> {
  await vi.waitFor(() => expect(calls).toHaveLength(count));
  return calls.map(({ args }) => args.requestId as string);
}

describe("the hosted road", () => {
  it("keeps two overlapping requests apart and passes pieces on before the answer is complete", async () => {
    const first = ask({ userMessage: "A" });
    const second = ask({ userMessage: "B" });
    const firstPiece = first.next();
    const secondPiece = second.next();
    const [idA, idB] = await started(2);
    expect(idA).not.toBe(idB);

    host.emit(`chat_stream_chunk:${idA}`, "a1");
    host.emit(`chat_stream_chunk:${idB}`, "b1");
    host.emit("chat_stream_chunk", "from a caller without an id");
    expect(await firstPiece).toEqual({ value: "a1", done: false });
    expect(await secondPiece).toEqual({ value: "b1", done: false });

    host.emit(`chat_stream_complete:${idB}`, "b1");
    expect(await rest(second)).toEqual([]);
    host.emit(`chat_stream_chunk:${idA}`, "a2");
    host.emit(`chat_stream_chunk:${idA}`, "a3");
    host.emit(`chat_stream_complete:${idA}`, "a1a2a3");
    expect(await rest(first)).toEqual(["a2", "a3"]);
    calls.forEach((call) => call.finish(""));
  });

  it("sends the assembled prompt, the history oldest first and the images, and needs no provider", async () => {
    const history = [
      { role: "user" as const, content: "first" },
      { role: "assistant" as const, content: "second" },
    ];
    const stream = ask({ systemPrompt: "Coach.", history, imagesBase64: ["AAA"] });
    const done = rest(stream);
    await started(1);
    calls[0]?.finish("");
    await done;
    expect(calls[0]?.args).toEqual({
      userMessage: "Hi",
      systemPrompt: assembleSystemPrompt("Coach."),
      requestId: expect.stringMatching(/^req_\d+_[0-9a-z]{0,9}$/) as string,
      imageBase64: "AAA",
      history: JSON.stringify([
        { role: "user", content: [{ type: "text", text: "first" }] },
        { role: "assistant", content: [{ type: "text", text: "second" }] },
      ]),
    });

    const several = rest(ask({ imagesBase64: ["A", "B"] }));
    await started(2);
    calls[1]?.finish("");
    await several;
    expect(calls[1]?.args.imageBase64).toEqual(["A", "B"]);
    expect(calls[1]?.args).not.toHaveProperty("history");
  });

  it("ends when the command answers even if the completion never comes, with what the events missed", async () => {
    const stream = ask();
    const firstPiece = stream.next();
    const [id] = await started(1);
    host.emit(`chat_stream_chunk:${id}`, "Hel");
    expect((await firstPiece).value).toBe("Hel");
    calls[0]?.finish("Hello");
    expect(await rest(stream)).toEqual(["lo"]);
  });

  it('ends a failed command with "API Error: " and the host\'s plain text, after the pieces already heard', async () => {
    const stream = ask();
    const done = rest(stream);
    const [id] = await started(1);
    host.emit(`chat_stream_chunk:${id}`, "partial");
    await new Promise((resolve) => setTimeout(resolve, 80));
    calls[0]?.fail("Something went wrong. Please try switching to a different model or contact support.");
    expect(await done).toEqual([
      "partial",
      "API Error: Something went wrong. Please try switching to a different model or contact support.",
    ]);
  });

  it("stops passing pieces on once cancelled, while the host goes on", async () => {
    const controller = new AbortController();
    const stream = ask({ signal: controller.signal });
    const firstPiece = stream.next();
    const [id] = await started(1);
    host.emit(`chat_stream_chunk:${id}`, "one");
    expect((await firstPiece).value).toBe("one");
    controller.abort();
    host.emit(`chat_stream_chunk:${id}`, "two");
    expect(await rest(stream)).toEqual([]);
    calls[0]?.finish("onetwo");
  });

  it.each(["TRUE", "false", "1"])("takes the provider road when the switch holds %j", async (value) => {
    localStorage.setItem("Talvero_api_enabled", value);
    await expect(rest(ask())).rejects.toThrow("Error in fetchAIResponse: Provider not provided");
    expect(calls).toHaveLength(0);
  });
});

describe("a template address without http", () => {
  it("goes out through the host's HTTP plugin", async () => {
    localStorage.removeItem("Talvero_api_enabled");
    const body = new TextEncoder().encode('{"out":"via the host"}');
    const chunks = [
      { data: btoa(String.fromCharCode(...body)), done: false },
      { data: "", done: true },
    ];
    host
      .answer("plugin:http|fetch", null)
      .answer("plugin:http|fetch_send", () => ({
        status: 200,
        statusText: "OK",
        url: "ftp://files.example/chat",
        headers: [["content-type", "application/json"]],
        rid: 8,
      }))
      .answer("plugin:http|fetch_read_body", () => chunks.shift());

    const pieces = await rest(
      ask({
        provider: {
          id: "files",
          curl: 'curl ftp://files.example/chat -d \'{"q":"{{TEXT}}"}\'',
          responseContentPath: "out",
          streaming: false,
        },
        selectedProvider: { provider: "files", variables: {} },
      }),
    );

    expect(pieces).toEqual(["via the host"]);
    expect(host.callsOf("plugin:http|fetch")[0]?.args).toEqual({
      clientConfig: {
        method: "POST",
        url: "ftp://files.example/chat",
        headers: [["content-type", "application/json"]],
        data: btoa('{"q":"{{TEXT}}"}'),
      },
      rid: host.callsOf("plugin:http|fetch_send")[0]?.args.rid,
    });
  });
});
