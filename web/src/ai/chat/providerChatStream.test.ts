// @vitest-environment node
// Node's own streams and encoders against a loopback provider that sends no CORS headers: the same set the web
// view has. Requests go through the host's HTTP plugin, played by the fake host.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import type { ChatRequest } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { successfulAnswer } from "@/ai/modelAnswer";
import { AiProviderCatalog } from "@/ai/providers/aiProviderCatalog";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { answerHttpPlugin, type HttpPluginLog } from "@test/hostHttpPlugin";
import {
  dataLine,
  LoopbackProvider,
  replyJson,
  templateHeaders,
  toLoopback,
  writePieces,
} from "@test/loopbackProvider";

const host = fakeHostPerTest();
let plugin: HttpPluginLog;
let provider: LoopbackProvider;
beforeAll(async () => {
  provider = await LoopbackProvider.start();
});
afterAll(() => provider.close());
beforeEach(() => {
  provider.requests.length = 0;
  provider.closed.length = 0;
  plugin = answerHttpPlugin(host());
  vi.stubGlobal("fetch", () => Promise.reject(new Error("the page's own fetch was used")));
});
afterEach(() => vi.unstubAllGlobals());

const selectedProvider = (id: string) => ({
  provider: id,
  variables: { api_key: "sk-test", model: "model-1" },
});

async function collect(request: ChatRequest): Promise<string[]> {
  const pieces: string[] = [];
  for await (const piece of fetchAIResponse(request)) pieces.push(piece);
  return pieces;
}

/** A streaming provider on the loopback server with a minimal body. */
function loopbackTemplate(
  overrides: Partial<ProviderTemplate> = {},
  body = '{"messages":[{"role":"user","content":"{{TEXT}}"}]}',
) {
  return {
    id: "loop",
    curl: `curl ${provider.origin}/v1/chat -H "Authorization: Bearer {{API_KEY}}" -d '${body}'`,
    responseContentPath: "choices[0].message.content",
    streaming: true,
    ...overrides,
  };
}

function ask(template: ProviderTemplate, extra: Partial<ChatRequest> = {}): ChatRequest {
  return { provider: template, selectedProvider: selectedProvider(template.id), userMessage: "Hi", ...extra };
}

describe("built-in chat templates", () => {
  const typed = 'Quote "x" \\ $1 $& {{API_KEY}} {{IMAGE}}\nnext line';
  const history = [
    { role: "user" as const, content: "Earlier question" },
    { role: "assistant" as const, content: "Earlier answer" },
  ];
  const prompt = assembleSystemPrompt("Coach.");
  const text = { type: "text", text: typed };
  const imageUrl = (data: string) => ({
    type: "image_url",
    image_url: { url: `data:image/png;base64,${data}` },
  });
  const standard = {
    model: "model-1",
    messages: [
      { role: "system", content: prompt },
      ...history,
      { role: "user", content: [text, imageUrl("AAAA"), imageUrl("BBBB")] },
    ],
    stream: true,
  };
  const bearer = { "content-type": "application/json", authorization: "Bearer sk-test" };

  it.each([
    ["openai", "https://api.openai.com/v1/chat/completions", bearer, standard],
    [
      "claude",
      "https://api.anthropic.com/v1/messages",
      {
        "x-api-key": "sk-test",
        "anthropic-version": "2023-06-01",
        "anthropic-dangerous-direct-browser-access": "true",
        "content-type": "application/json",
      },
      {
        model: "model-1",
        system: prompt,
        messages: [
          ...history,
          {
            role: "user",
            content: [
              text,
              { type: "image", source: { type: "base64", media_type: "image/png", data: "AAAA" } },
              { type: "image", source: { type: "base64", media_type: "image/png", data: "BBBB" } },
            ],
          },
        ],
        max_tokens: 1024,
        stream: true,
      },
    ],
    ["grok", "https://api.x.ai/v1/chat/completions", bearer, standard],
    ["gemini", "https://generativelanguage.googleapis.com/v1beta/openai/chat/completions", bearer, standard],
    [
      "mistral",
      "https://api.mistral.ai/v1/chat/completions",
      bearer,
      {
        ...standard,
        messages: [
          ...standard.messages.slice(0, -1),
          {
            role: "user",
            content: [
              text,
              { type: "image_url", image_url: "data:image/png;base64,AAAA" },
              { type: "image_url", image_url: "data:image/png;base64,BBBB" },
            ],
          },
        ],
      },
    ],
    [
      "cohere",
      "https://api.cohere.com/v2/chat",
      bearer,
      { model: "model-1", preamble: prompt, messages: standard.messages.slice(1), stream: true },
    ],
    [
      "groq",
      "https://api.groq.com/openai/v1/chat/completions",
      bearer,
      {
        model: "model-1",
        messages: standard.messages,
        temperature: 1,
        max_completion_tokens: 8192,
        top_p: 1,
        stream: true,
        reasoning_effort: "medium",
        stop: null,
      },
    ],
    ["perplexity", "https://api.perplexity.ai/chat/completions", bearer, standard],
    ["openrouter", "https://openrouter.ai/api/v1/chat/completions", bearer, standard],
    ["ollama", "http://localhost:11434/v1/chat/completions", bearer, standard],
  ])("%s sends POST %s with its headers and body", async (id, url, headers, body) => {
    const { asked } = answerHttpPlugin(host(), toLoopback(provider));
    provider.reply((_request, response) =>
      writePieces(response, [dataLine({ choices: [{ delta: { content: "ok" } }] })]),
    );
    const template = AiProviderCatalog.find((entry) => entry.id === id) as ProviderTemplate;

    const pieces = await collect({
      provider: template,
      selectedProvider: selectedProvider(id),
      systemPrompt: "Coach.",
      history,
      userMessage: typed,
      imagesBase64: ["AAAA", "BBBB"],
    });

    expect(pieces).toEqual(["ok"]);
    expect(asked).toEqual([url]);
    const request = provider.onlyRequest;
    expect([request.method, request.target]).toEqual(["POST", new URL(url).pathname]);
    expect(templateHeaders(request)).toEqual(headers);
    const sent = JSON.parse(request.body.toString()) as Record<string, unknown>;
    expect(sent).toStrictEqual(body);
    expect(Object.keys(sent)).toEqual(Object.keys(body));
  });
});

describe("streamed answers", () => {
  it("decodes pieces split inside a line and inside a UTF-8 character, skipping what is no piece", async () => {
    const stream = Buffer.from(
      [
        "event: message\n",
        ": keep-alive\n",
        dataLine({ choices: [{ delta: { content: "Grüße " } }] }),
        "data:not json\n",
        'data: {"choices":[{"delta":{"content":"🙂"}}]}\r\n',
        "data: [DONE]\n",
        dataLine({ usage: { total_tokens: 3 } }),
        "data:" + JSON.stringify({ choices: [{ delta: { content: " end" } }] }) + "\n",
        'data: {"choices":[{"delta":{"content":"never: no line feed"}}]}',
      ].join(""),
    );
    const umlaut = stream.indexOf("ü") + 1; // inside the two bytes of ü
    const emoji = stream.indexOf(Buffer.from("🙂")) + 2; // inside the four bytes of the emoji
    const midLine = stream.indexOf("end") - 3;
    provider.reply((_request, response) =>
      writePieces(response, [
        stream.subarray(0, umlaut),
        stream.subarray(umlaut, emoji),
        stream.subarray(emoji, midLine),
        stream.subarray(midLine),
      ]),
    );

    expect(await collect(ask(loopbackTemplate()))).toEqual(["Grüße ", "🙂", " end"]);
  });

  it("passes each piece on before the provider has finished", async () => {
    let firstPieceShown!: () => void;
    const shown = new Promise<void>((resolve) => (firstPieceShown = resolve));
    provider.reply(async (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.write(dataLine({ choices: [{ delta: { content: "one" } }] }));
      await shown;
      response.end(dataLine({ choices: [{ delta: { content: "two" } }] }));
    });

    const pieces: string[] = [];
    for await (const piece of fetchAIResponse(ask(loopbackTemplate()))) {
      pieces.push(piece);
      firstPieceShown();
    }
    expect(pieces).toEqual(["one", "two"]);
  });

  it("ends without a further piece when cancelled mid-stream, and cancels the host's request", async () => {
    provider.reply((_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.write(dataLine({ choices: [{ delta: { content: "one" } }] }));
    });
    const controller = new AbortController();
    const pieces: string[] = [];
    for await (const piece of fetchAIResponse(ask(loopbackTemplate(), { signal: controller.signal }))) {
      pieces.push(piece);
      controller.abort();
    }
    expect(pieces).toEqual(["one"]);
    expect(plugin.cancelled).toEqual([host().callsOf("plugin:http|fetch_send")[0]?.args.rid]);
    await provider.closed[0];
  });

  it("ends quietly when cancelled while waiting for the reply, and sends nothing when cancelled before", async () => {
    const controller = new AbortController();
    // Cancelled once the provider has the request and before it answers.
    provider.reply(() => controller.abort());
    await expect(collect(ask(loopbackTemplate(), { signal: controller.signal }))).resolves.toEqual([]);
    await provider.closed[0];

    expect(await collect(ask(loopbackTemplate(), { signal: AbortSignal.abort() }))).toEqual([]);
    expect(provider.requests).toHaveLength(1);
  });

  it("reports a stream that breaks off", async () => {
    provider.reply(async (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      response.write(dataLine({ choices: [{ delta: { content: "one" } }] }));
      await new Promise((resolve) => setTimeout(resolve, 20));
      response.socket?.destroy();
    });
    const pieces = await collect(ask(loopbackTemplate()));
    expect(pieces[0]).toBe("one");
    expect(pieces[1]).toMatch(/^Error reading stream: ./);
    expect(pieces).toHaveLength(2);
  });
});

describe("replies that are no stream of pieces", () => {
  it.each([
    [401, "", "API request failed: 401 Unauthorized"],
    [500, "boom", "API request failed: 500 Internal Server Error - boom"],
    [204, "", "Streaming not supported or response body missing"],
  ])("status %i with body %j gives %j", async (status, body, piece) => {
    provider.reply((_request, response) => response.writeHead(status).end(body));
    expect(await collect(ask(loopbackTemplate()))).toEqual([piece]);
  });

  it.each([
    [{ out: { text: "whole answer" } }, "whole answer"],
    [{ out: {} }, ""],
    [{ out: { text: 42 } }, "42"],
  ])("reads a one-part reply %j at the answer path", async (reply, piece) => {
    provider.reply((_request, response) => replyJson(response, 200, reply));
    const template = loopbackTemplate({ streaming: false, responseContentPath: "out.text" });
    expect(await collect(ask(template))).toEqual([piece]);
    expect(JSON.parse(provider.onlyRequest.body.toString())).not.toHaveProperty("stream");
  });

  it("reports a one-part reply that is not JSON", async () => {
    provider.reply((_request, response) => response.writeHead(200).end("<html>"));
    const pieces = await collect(ask(loopbackTemplate({ streaming: false })));
    expect(pieces).toHaveLength(1);
    expect(pieces[0]).toMatch(/^Failed to parse non-streaming response: ./);
  });

  it("reports a provider that cannot be reached", async () => {
    const gone = await LoopbackProvider.start();
    const template = {
      ...loopbackTemplate(),
      curl: loopbackTemplate().curl.replace(provider.origin, gone.origin),
    };
    await gone.close();
    const pieces = await collect(ask(template));
    expect(pieces).toHaveLength(1);
    expect(pieces[0]).toMatch(/^Network error during API request: ./);
  });
});

describe("answers that are kept", () => {
  it("take a failure for a failure, not for the answer", async () => {
    provider.reply((_request, response) => response.writeHead(503).end("busy"));
    await expect(successfulAnswer(ask(loopbackTemplate()))).rejects.toThrow(
      new Error("API request failed: 503 Service Unavailable - busy"),
    );

    provider.reply((_request, response) =>
      writePieces(response, [
        dataLine({ choices: [{ delta: { content: "The buyer " } }] }),
        dataLine({ choices: [{ delta: { content: "agreed." } }] }),
      ]),
    );
    await expect(successfulAnswer(ask(loopbackTemplate()))).resolves.toBe("The buyer agreed.");
  });
});

describe("request body", () => {
  it.each([
    ['{"stream": false, "model": "m"}', '{"stream":true,"model":"m"}'],
    ['{"Stream": false, "stream": false}', '{"Stream":true,"stream":false}'],
    ['{"model": "m"}', '{"model":"m","stream":true}'],
  ])("%s goes out as %s for a streaming provider", async (body, sent) => {
    provider.reply((_request, response) => response.writeHead(200).end());
    await collect(ask(loopbackTemplate({}, body)));
    expect(provider.onlyRequest.body.toString()).toBe(sent);
  });

  it("forces the JSON content type over any spelling of the template's", async () => {
    provider.reply((_request, response) => response.writeHead(200).end());
    const template = {
      ...loopbackTemplate(),
      curl: `${loopbackTemplate().curl} -H "content-TYPE: text/plain"`,
    };
    await collect(ask(template));
    expect(provider.onlyRequest.headers["content-type"]).toBe("application/json");
  });

  it("fills the first message list in the body's order and leaves a text elsewhere alone", async () => {
    provider.reply((_request, response) => response.writeHead(200).end());
    const body =
      '{"note":"{{TEXT}}","history":"x","contents":[{"parts":"{{TEXT}}"}],"messages":[{"c":"{{TEXT}}"}]}';
    await collect(
      ask(loopbackTemplate({ streaming: false }, body), { history: [{ role: "user", content: "h" }] }),
    );
    expect(JSON.parse(provider.onlyRequest.body.toString())).toEqual({
      note: "{{TEXT}}",
      history: "x",
      contents: [{ role: "user", content: "h" }, { parts: "Hi" }],
      messages: [{ c: "{{TEXT}}" }],
    });
  });
});

describe("preconditions", () => {
  const body = '{"model":"{{MODEL}}","messages":[{"role":"user","content":"{{TEXT}}"}]}';
  it.each<[string, Partial<ChatRequest>, string]>([
    ["no provider", { provider: undefined }, "Provider not provided"],
    ["no selection", { selectedProvider: undefined }, "Selected provider not provided"],
    [
      "an unreadable template",
      { provider: { id: "loop", curl: "curl nowhere", responseContentPath: "", streaming: true } },
      "Failed to parse curl: ",
    ],
    [
      "a blank variable",
      { selectedProvider: { provider: "loop", variables: { api_key: "  ", model: "m" } } },
      "Missing required variable: api_key. Please configure it in settings.",
    ],
    [
      "a missing variable",
      { selectedProvider: { provider: "loop", variables: { api_key: "k" } } },
      "Missing required variable: model. Please configure it in settings.",
    ],
    ["an empty message", { userMessage: "" }, "User message is required"],
    [
      "images for a provider without a place for them",
      { imagesBase64: ["A", "B"] },
      "Provider loop does not support image input",
    ],
  ])("%s stops the request", async (_case, change, message) => {
    await expect(collect({ ...ask(loopbackTemplate({}, body)), ...change })).rejects.toThrow(
      `Error in fetchAIResponse: ${message}`,
    );
    expect(provider.requests).toHaveLength(0);
  });
});
