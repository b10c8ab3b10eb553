// Bundled on its own and put into a page of the built UI (in Chromium, or in the real program): streams one
// answer into the page, a span per piece.
import type { ChatRequest } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";

export async function streamInto(target: HTMLElement, request: ChatRequest): Promise<void> {
  try {
    for await (const piece of fetchAIResponse(request)) {
      const span = document.createElement("span");
      span.textContent = piece;
      target.append(span);
    }
  } catch (failure) {
    target.dataset.error = failure instanceof Error ? failure.message : String(failure);
  }
  target.dataset.done = "true";
}

/** A streaming chat provider at a loopback origin, speaking the common chat-completions dialect. */
export function loopbackChatRequest(origin: string): ChatRequest {
  return {
    provider: {
      id: "loopback",
      curl: `curl ${origin}/v1/chat/completions -H "Authorization: Bearer {{API_KEY}}" -d '{"model": "{{MODEL}}", "messages": [{"role": "user", "content": "{{TEXT}}"}]}'`,
      responseContentPath: "choices[0].message.content",
      streaming: true,
    },
    selectedProvider: { provider: "loopback", variables: { api_key: "sk-test", model: "m" } },
    userMessage: "Say hello",
  };
}
