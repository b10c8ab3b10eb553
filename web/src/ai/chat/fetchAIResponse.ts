import type { ChatOutcome, ChatRequest } from "@/ai/chat/chatRequest";
import { HostedChatStream } from "@/ai/chat/hostedChatStream";
import { providerChatStream } from "@/ai/chat/providerChatStream";
import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";

/**
 * Every language-model request of the UI: the answer as a sequence of text pieces, from the hosted service when
 * it is switched on, else from the chosen provider's template. Network and provider failures arrive as one
 * last piece; unmet preconditions end the sequence with an error "Error in fetchAIResponse: ..."; a cancelled
 * request ends it without a further piece.
 */
export async function* fetchAIResponse(request: ChatRequest): AsyncGenerator<string, void, undefined> {
  yield* answerPieces(request);
}

/** The pieces of `fetchAIResponse`, returning at the end whether the last of them is a failure text. */
export async function* answerPieces(request: ChatRequest): AsyncGenerator<string, ChatOutcome, undefined> {
  try {
    if (request.signal?.aborted) return "cancelled";
    const systemPrompt = assembleSystemPrompt(request.systemPrompt);
    if (isHostedModeEnabled()) {
      return yield* HostedChatStream(
        systemPrompt,
        request.userMessage,
        request.imagesBase64,
        request.history,
        request.signal,
      );
    }
    return yield* providerChatStream(request, systemPrompt);
  } catch (failure) {
    throw new Error(`Error in fetchAIResponse: ${errorText(failure) || "Unknown error"}`, { cause: failure });
  }
}
