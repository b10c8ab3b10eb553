import type { ChatRequest } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";

/**
 * The whole answer of a request whose text is read only once complete (routing, summaries, extraction).
 * A failure piece of the chat client is answer text like any other; unmet preconditions reject.
 */
export async function wholeAnswer(request: ChatRequest): Promise<string> {
  let answer = "";
  for await (const piece of fetchAIResponse(request)) answer += piece;
  return answer;
}
