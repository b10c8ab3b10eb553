// @vitest-environment node
// Node's own Blob and FormData against a loopback provider that sends no CORS headers: the same set the web
// view has. Requests go through the host's HTTP plugin, played by the fake host.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { SttProviderCatalog } from "@/ai/providers/sttProviderCatalog";
import { fetchTranscription } from "@/ai/speech/fetchTranscription";
import type { TranscriptionRequest } from "@/ai/speech/transcriptionRequest";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { answerHttpPlugin } from "@test/hostHttpPlugin";
import {
  LoopbackProvider,
  type ReceivedRequest,
  replyJson,
  templateHeaders,
  toLoopback,
} from "@test/loopbackProvider";

const host = fakeHostPerTest();
let provider: LoopbackProvider;
beforeAll(async () => {
  provider = await LoopbackProvider.start();
});
afterAll(() => provider.close());
beforeEach(() => {
  provider.requests.length = 0;
  answerHttpPlugin(host());
  vi.stubGlobal("fetch", () => Promise.reject(new Error("the page's own fetch was used")));
});
afterEach(() => vi.unstubAllGlobals());

const AUDIO_BYTES = Buffer.from("RIFF\x24\x00\x00\x00WAVEfmt \xff\xfe", "latin1");
const audio = () => new Blob([AUDIO_BYTES], { type: "audio/wav" });
const variables = {
  api_key: "sk-test",
  model: "whisper-1",
  project_id: "proj-7",
  region: "westeurope",
  options: '{"a":1}',
};

type Part = [name: string, value: string | { file: string; type: string; bytes: string }];

/** The parts of a multipart body in order, files with their name, type and bytes. */
async function formParts({ headers, body }: ReceivedRequest): Promise<Part[]> {
  const form = await new Response(new Uint8Array(body), {
    headers: { "content-type": String(headers["content-type"]) },
  }).formData();
  const parts: Part[] = [];
  for (const [name, value] of form) {
    parts.push([
      name,
      typeof value === "string"
        ? value
        : {
            file: value.name,
            type: value.type,
            bytes: Buffer.from(await value.arrayBuffer()).toString("latin1"),
          },
    ]);
  }
  return parts;
}

const AUDIO_PART = { file: "audio.wav", type: "audio/wav", bytes: AUDIO_BYTES.toString("latin1") };
const MULTIPART = expect.stringMatching(/^multipart\/form-data; boundary=/) as string;

type Body = { multipart: Part[] } | { raw: true } | { json: unknown };

describe("built-in speech templates", () => {
  it.each<[string, string, Record<string, string>, Body, unknown, string]>([
    [
      "openai-whisper",
      "https://api.openai.com/v1/audio/transcriptions",
      { authorization: "Bearer sk-test", "content-type": MULTIPART },
      {
        multipart: [
          ["file", AUDIO_PART],
          ["model", "whisper-1"],
        ],
      },
      { text: " Hello there " },
      "Hello there",
    ],
    [
      "groq",
      "https://api.groq.com/openai/v1/audio/transcriptions",
      { authorization: "bearer sk-test", "content-type": MULTIPART },
      {
        multipart: [
          ["file", AUDIO_PART],
          ["model", "whisper-1"],
          ["temperature", "0"],
          ["response_format", "text"],
          ["language", "en"],
        ],
      },
      " Plain text answer\n",
      "Plain text answer",
    ],
    [
      "elevenlabs-stt",
      "https://api.elevenlabs.io/v1/speech-to-text",
      { "xi-api-key": "sk-test", "content-type": MULTIPART },
      {
        multipart: [
          ["file", AUDIO_PART],
          ["model_id", "whisper-1"],
        ],
      },
      { text: "eleven" },
      "eleven",
    ],
    [
      "google-stt",
      "https://speech.googleapis.com/v1/speech:recognize",
      {
        authorization: "Bearer sk-test",
        "content-type": "application/json",
        "x-goog-user-project": "proj-7",
      },
      {
        json: {
          config: { encoding: "LINEAR16", sampleRateHertz: 16000, languageCode: "en-US" },
          audio: { content: AUDIO_BYTES.toString("base64") },
        },
      },
      { results: [{ alternatives: [{ transcript: "google" }] }] },
      "google",
    ],
    [
      "deepgram-stt",
      "https://api.deepgram.com/v1/listen?model=whisper-1",
      { authorization: "TOKEN sk-test", "content-type": "audio/wav" },
      { raw: true },
      { results: { channels: [{ alternatives: [{ transcript: "deepgram" }] }] } },
      "deepgram",
    ],
    [
      "azure-stt",
      "https://westeurope.stt.speech.microsoft.com/speech/recognition/conversation/cognitiveservices/v1?language=en-US",
      { "ocp-apim-subscription-key": "sk-test", "content-type": "audio/wav" },
      { raw: true },
      { RecognitionStatus: "Success", DisplayText: "Azure heard this." },
      "Azure heard this.",
    ],
    [
      "speechmatics-stt",
      "https://asr.api.speechmatics.com/v2/jobs",
      { authorization: "Bearer sk-test", "content-type": MULTIPART },
      {
        multipart: [
          ["data_file", AUDIO_PART],
          ["config", '{"type": "transcription", "transcription_config": {"language": "en"}}'],
        ],
      },
      { job: { id: "job-1" } },
      "job-1",
    ],
    [
      "rev-ai-stt",
      "https://api.rev.ai/speechtotext/v1/jobs",
      { authorization: "Bearer sk-test", "content-type": MULTIPART },
      {
        multipart: [
          ["media", AUDIO_PART],
          ["options", '{"a":1}'],
        ],
      },
      { id: "rev-1" },
      "rev-1",
    ],
    [
      "ibm-watson-stt",
      "https://api.us-south.speech-to-text.watson.cloud.ibm.com/v1/recognize",
      { authorization: "Basic sk-test", "content-type": "audio/wav" },
      { raw: true },
      { results: [{ alternatives: [{ transcript: "watson" }] }] },
      "watson",
    ],
  ])("%s sends POST %s and finds the text in its answer", async (id, url, headers, body, reply, text) => {
    const { asked } = answerHttpPlugin(host(), toLoopback(provider));
    provider.reply((_request, response) =>
      typeof reply === "string" ? response.writeHead(200).end(reply) : replyJson(response, 200, reply),
    );
    const template = SttProviderCatalog.find((entry) => entry.id === id) as ProviderTemplate;

    expect(
      await fetchTranscription({
        provider: template,
        selectedProvider: { provider: id, variables },
        audio: audio(),
      }),
    ).toBe(text);

    expect(asked).toEqual([url]);
    const request = provider.onlyRequest;
    const target = new URL(url);
    expect([request.method, request.target]).toEqual(["POST", target.pathname + target.search]);
    expect(templateHeaders(request)).toEqual(headers);
    if ("multipart" in body) expect(await formParts(request)).toEqual(body.multipart);
    if ("raw" in body) expect(request.body.equals(AUDIO_BYTES)).toBe(true);
    if ("json" in body) expect(JSON.parse(request.body.toString())).toEqual(body.json);
  });
});

function loopbackTemplate(path: string, options: string, responseContentPath = "text"): TranscriptionRequest {
  const curl = `curl "${provider.origin}${path}" ${options}`;
  return {
    provider: { id: "custom-stt-1", curl, responseContentPath, streaming: false, isCustom: true },
    selectedProvider: { provider: "custom-stt-1", variables },
    audio: audio(),
  };
}

describe("multipart forms", () => {
  it("leaves out fields named file, empty fields and fields that repeat a header, and drops the template's content type", async () => {
    provider.reply((_request, response) => replyJson(response, 200, { text: "ok" }));
    await fetchTranscription(
      loopbackTemplate(
        "/stt",
        `-H "Authorization: Bearer {{API_KEY}}" -H "Content-Type: multipart/form-data" -H "X-Api_Key: k" ` +
          `-F "upload=@{{AUDIO}}" -F "file=other" -F "empty=" -F "authorization=leak" -F "x_api-key=leak" -F "lang=a=b"`,
      ),
    );
    const request = provider.onlyRequest;
    expect(request.headers["content-type"]).toMatch(/^multipart\/form-data; boundary=/);
    expect(await formParts(request)).toEqual([
      ["upload", AUDIO_PART],
      ["lang", "a=b"],
    ]);
  });
});

describe("queries", () => {
  it.each([
    ["/stt", "/stt"],
    ["/stt?model={{MODEL}}&punctuate=true&q=a%20b", "/stt?model=whisper-1&punctuate=true&q=a+b"],
  ])("%s reaches the provider as %s", async (path, target) => {
    provider.reply((_request, response) => replyJson(response, 200, { text: "ok" }));
    await fetchTranscription(loopbackTemplate(path, "--data-binary {{AUDIO}}"));
    expect(provider.onlyRequest.target).toBe(target);
  });
});

describe("answers and failures", () => {
  it.each([
    [{ other: "x" }, "text", "No transcription found"],
    [{ text: "   " }, "text", "No transcription found"],
    [{ displayText: "lower" }, "DisplayText", "lower"],
    [{ text: "default path" }, "", "default path"],
  ])("reads %j at %j as %j", async (reply, path, text) => {
    provider.reply((_request, response) => replyJson(response, 200, reply));
    expect(await fetchTranscription(loopbackTemplate("/stt", "--data-binary {{AUDIO}}", path))).toBe(text);
  });

  it.each([
    [401, '{"message":"Invalid API key"}', "HTTP 401: Invalid API key"],
    [401, '{"message":"","error":"x"}', 'HTTP 401: {"message":"","error":"x"}'],
    [500, "", "HTTP 500: Internal Server Error"],
    [503, "down for maintenance", "HTTP 503: down for maintenance"],
  ])("status %i with body %j fails with %j", async (status, body, message) => {
    provider.reply((_request, response) => response.writeHead(status).end(body));
    await expect(fetchTranscription(loopbackTemplate("/stt", "--data-binary {{AUDIO}}"))).rejects.toThrow(
      message,
    );
  });

  it("fails with the network's cause when the provider cannot be reached", async () => {
    const gone = await LoopbackProvider.start();
    const request = loopbackTemplate("/stt", "--data-binary {{AUDIO}}");
    request.provider = {
      ...request.provider!,
      curl: request.provider!.curl.replace(provider.origin, gone.origin),
    };
    await gone.close();
    await expect(fetchTranscription(request)).rejects.toThrow(/^Network error: ./);
  });

  it.each<[string, Partial<TranscriptionRequest>, string]>([
    ["no provider", { provider: undefined }, "Provider not provided"],
    ["no selection", { selectedProvider: undefined }, "Selected provider not provided"],
    ["no audio", { audio: undefined }, "Audio file is required"],
    ["empty audio", { audio: new Blob([]) }, "Audio file is empty"],
  ])("%s fails before any request", async (_case, change, message) => {
    await expect(
      fetchTranscription({ ...loopbackTemplate("/stt", "-F f={{AUDIO}}"), ...change }),
    ).rejects.toThrow(message);
    expect(provider.requests).toHaveLength(0);
  });

  it("fails on an unreadable template", async () => {
    const request = loopbackTemplate("", "");
    request.provider = { ...request.provider!, curl: "curl nowhere" };
    await expect(fetchTranscription(request)).rejects.toThrow(/^Failed to parse curl: /);
  });
});
