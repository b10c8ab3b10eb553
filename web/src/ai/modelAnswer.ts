import type { ChatRequest } from "@/ai/chat/chatRequest";
import { answerPieces, fetchAIResponse } from "@/ai/chat/fetchAIResponse";

/**
 * The whole answer of a request whose text is read only once complete (routing, extraction). A failure piece
 * of the chat client is answer text like any other; unmet preconditions reject.
 */
export async function wholeAnswer(request: ChatRequest): Promise<string> {
  let answer = "";
  for await (const piece of fetchAIResponse(request)) answer += piece;
  return answer;
}

/**
 * The whole answer of a request whose text is kept and sent on (a summary): a request that failed rejects
 * with its failure text instead of answering with it.
 */
export async function successfulAnswer(request: ChatRequest): Promise<string> {
  const pieces = answerPieces(request);
  let answer = "";
  let lastPiece = "";
  for (;;) {
    const next = await pieces.next();
    if (next.done) {
      if (next.value === "failed") throw new Error(lastPiece);
      return answer;
    }
    answer += next.value;
    lastPiece = next.value;
  }
}
