import { describe, expect, it } from "vitest";

import { parseCurlCommand } from "@/ai/curl/parseCurlCommand";
import { extractTemplateVariables } from "@/ai/curl/templateVariables";
import { validateCurlCommand } from "@/ai/curl/validateCurlCommand";
import { AiProviderCatalog } from "@/ai/providers/aiProviderCatalog";
import { supportsImages } from "@/ai/providers/providerTemplate";
import { SttProviderCatalog } from "@/ai/providers/sttProviderCatalog";

const variableNames = (curl: string) => extractTemplateVariables(curl).map(({ value }) => value);

describe("AiProviderCatalog", () => {
  it("lists the ten chat providers in order, all streaming, taking images, with API_KEY and MODEL", () => {
    expect(AiProviderCatalog.map(({ id }) => id)).toEqual([
      "openai",
      "claude",
      "grok",
      "gemini",
      "mistral",
      "cohere",
      "groq",
      "perplexity",
      "openrouter",
      "ollama",
    ]);
    for (const template of AiProviderCatalog) {
      expect(template).toMatchObject({ streaming: true });
      expect(template.name).toBeUndefined();
      expect(supportsImages(template)).toBe(true);
      expect(new Set(variableNames(template.curl))).toEqual(new Set(["API_KEY", "MODEL"]));
      expect(validateCurlCommand(template.curl)).toEqual({ isValid: true });
    }
  });

  it("sends every request over https except the local model server", () => {
    const schemes = AiProviderCatalog.map(({ id, curl }) => [id, parseCurlCommand(curl).url?.split(":")[0]]);
    expect(schemes.filter(([, scheme]) => scheme !== "https")).toEqual([["ollama", "http"]]);
  });
});

describe("SttProviderCatalog", () => {
  it("lists the nine speech providers in order with their names, variables and answer paths", () => {
    expect(
      SttProviderCatalog.map(({ id, name, curl, responseContentPath, streaming }) => [
        id,
        name,
        variableNames(curl),
        responseContentPath,
        streaming,
      ]),
    ).toEqual([
      ["openai-whisper", "OpenAI Whisper", ["API_KEY", "MODEL"], "text", false],
      ["groq", "Groq Whisper", ["API_KEY", "MODEL"], "text", false],
      ["elevenlabs-stt", "ElevenLabs Speech-to-Text", ["API_KEY", "MODEL"], "text", false],
      [
        "google-stt",
        "Google Speech-to-Text",
        ["API_KEY", "PROJECT_ID"],
        "results[0].alternatives[0].transcript",
        false,
      ],
      [
        "deepgram-stt",
        "Deepgram Speech-to-Text",
        ["MODEL", "API_KEY"],
        "results.channels[0].alternatives[0].transcript",
        false,
      ],
      ["azure-stt", "Azure Speech-to-Text", ["REGION", "API_KEY"], "DisplayText", false],
      ["speechmatics-stt", "Speechmatics", ["API_KEY"], "job.id", false],
      ["rev-ai-stt", "Rev.ai Speech-to-Text", ["API_KEY", "OPTIONS"], "id", false],
      [
        "ibm-watson-stt",
        "IBM Watson Speech-to-Text",
        ["API_KEY"],
        "results[0].alternatives[0].transcript",
        false,
      ],
    ]);
    for (const { curl } of SttProviderCatalog) {
      expect(validateCurlCommand(curl, ["AUDIO"])).toEqual({ isValid: true });
      expect(parseCurlCommand(curl).url).toMatch(/^https:\/\//);
    }
  });

  it("shares the id groq with the chat catalog, as a different provider", () => {
    const chat = AiProviderCatalog.find(({ id }) => id === "groq");
    const speech = SttProviderCatalog.find(({ id }) => id === "groq");
    expect(chat?.curl).not.toBe(speech?.curl);
  });
});
