import { catalogCommand } from "@/ai/providers/catalogCommand";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";

const BEARER_JSON = ["Content-Type: application/json", "Authorization: Bearer {{API_KEY}}"];
const CHAT_COMPLETIONS_ANSWER = "choices[0].message.content";

const SYSTEM_MESSAGE = { role: "system", content: "{{SYSTEM_PROMPT}}" };
const TEXT_PART = { type: "text", text: "{{TEXT}}" };
const IMAGE_URL_PART = { type: "image_url", image_url: { url: "data:image/png;base64,{{IMAGE}}" } };

function userMessage(imagePart: unknown) {
  return { role: "user", content: [TEXT_PART, imagePart] };
}

const STANDARD_MESSAGES = [SYSTEM_MESSAGE, userMessage(IMAGE_URL_PART)];
const STANDARD_BODY = { model: "{{MODEL}}", messages: STANDARD_MESSAGES };

/** A provider that speaks the common chat-completions dialect at this address. */
function chatCompletions(id: string, url: string, body: unknown = STANDARD_BODY): ProviderTemplate {
  return {
    id,
    curl: catalogCommand({ url, headers: BEARER_JSON, json: body }),
    responseContentPath: CHAT_COMPLETIONS_ANSWER,
    streaming: true,
  };
}

/** The built-in chat providers, in the order the settings page lists them. */
export const AiProviderCatalog: readonly ProviderTemplate[] = [
  chatCompletions("openai", "https://api.openai.com/v1/chat/completions"),
  {
    id: "claude",
    curl: catalogCommand({
      url: "https://api.anthropic.com/v1/messages",
      headers: [
        "x-api-key: {{API_KEY}}",
        "anthropic-version: 2023-06-01",
        "anthropic-dangerous-direct-browser-access: true",
        "content-type: application/json",
      ],
      json: {
        model: "{{MODEL}}",
        system: "{{SYSTEM_PROMPT}}",
        messages: [
          userMessage({
            type: "image",
            source: { type: "base64", media_type: "image/png", data: "{{IMAGE}}" },
          }),
        ],
        max_tokens: 1024,
      },
    }),
    responseContentPath: "content[0].text",
    streaming: true,
  },
  chatCompletions("grok", "https://api.x.ai/v1/chat/completions"),
  chatCompletions("gemini", "https://generativelanguage.googleapis.com/v1beta/openai/chat/completions"),
  chatCompletions("mistral", "https://api.mistral.ai/v1/chat/completions", {
    model: "{{MODEL}}",
    messages: [
      SYSTEM_MESSAGE,
      userMessage({ type: "image_url", image_url: "data:image/png;base64,{{IMAGE}}" }),
    ],
  }),
  {
    id: "cohere",
    curl: catalogCommand({
      url: "https://api.cohere.com/v2/chat",
      headers: BEARER_JSON,
      json: { model: "{{MODEL}}", preamble: "{{SYSTEM_PROMPT}}", messages: [userMessage(IMAGE_URL_PART)] },
    }),
    responseContentPath: "message.content[0].text",
    streaming: true,
  },
  chatCompletions("groq", "https://api.groq.com/openai/v1/chat/completions", {
    ...STANDARD_BODY,
    temperature: 1,
    max_completion_tokens: 8192,
    top_p: 1,
    stream: true,
    reasoning_effort: "medium",
    stop: null,
  }),
  chatCompletions("perplexity", "https://api.perplexity.ai/chat/completions"),
  chatCompletions("openrouter", "https://openrouter.ai/api/v1/chat/completions"),
  // The local model server: plain http on its default port.
  chatCompletions("ollama", "http://localhost:11434/v1/chat/completions"),
];
