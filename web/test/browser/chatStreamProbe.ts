// Bundled on its own and put into a page of the built UI: streams one answer into the page, a span per piece.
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
