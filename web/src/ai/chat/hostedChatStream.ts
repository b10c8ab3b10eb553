import type { ChatHistoryEntry, ChatOutcome } from "@/ai/chat/chatRequest";
import { createRequestId } from "@/ai/chat/identifiers";
import { errorText } from "@/ai/errorText";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";

/** How often the hosted road passes on the pieces received since its last pass. */
export const HOSTED_POLL_INTERVAL_MS = 50;

type Outcome = { answered: true; answer: unknown } | { answered: false; failure: unknown };

/**
 * The hosted service's answer as pieces. The request carries its own id, and only the events named with that
 * id are heard, so overlapping requests never take each other's pieces. The stream ends when the completion
 * arrives or the command settles, whichever comes first; cancelling stops the passing on (the host still
 * finishes its stream). Failures arrive as one last piece "API Error: " and the host's text. Returns how the
 * answer ended.
 */
export async function* HostedChatStream(
  systemPrompt: string,
  userMessage: string,
  images: readonly string[] = [],
  history: readonly ChatHistoryEntry[] = [],
  signal?: AbortSignal,
): AsyncGenerator<string, ChatOutcome, undefined> {
  if (signal?.aborted) return "cancelled";
  const requestId = createRequestId();
  const received: string[] = [];
  let passed = 0;
  let completed = false;
  let outcome: Outcome | undefined;
  const unlisteners: UnlistenFn[] = [];

  function* newPieces() {
    while (passed < received.length && !signal?.aborted) yield received[passed++] ?? "";
  }

  try {
    unlisteners.push(
      await listen<unknown>(`chat_stream_chunk:${requestId}`, ({ payload }) => {
        if (typeof payload === "string") received.push(payload);
      }),
      await listen<unknown>(`chat_stream_complete:${requestId}`, () => {
        completed = true;
      }),
    );
    if (signal?.aborted) return "cancelled";

    invoke<string>(
      "chat_stream_response",
      commandArguments(systemPrompt, userMessage, images, history, requestId),
    ).then(
      (answer) => (outcome = { answered: true, answer }),
      (failure: unknown) => (outcome = { answered: false, failure }),
    );
    while (!completed && !outcome) {
      await sleep(HOSTED_POLL_INTERVAL_MS);
      if (signal?.aborted) return "cancelled";
      yield* newPieces();
    }
    if (signal?.aborted) return "cancelled";
    yield* newPieces();
    if (completed) return "answered";
    const settled = outcome as Outcome;
    if (!settled.answered) {
      yield `API Error: ${errorText(settled.failure)}`;
      return "failed";
    }
    // The command answers with the whole text: whatever of it the events have not brought still belongs here.
    const heard = received.join("");
    if (typeof settled.answer === "string" && settled.answer.startsWith(heard) && settled.answer !== heard) {
      yield settled.answer.slice(heard.length);
    }
    return "answered";
  } catch (failure) {
    yield `API Error: ${errorText(failure)}`;
    return "failed";
  } finally {
    unlisteners.forEach((unlisten) => unlisten());
  }
}

function commandArguments(
  systemPrompt: string,
  userMessage: string,
  images: readonly string[],
  history: readonly ChatHistoryEntry[],
  requestId: string,
): Record<string, unknown> {
  const args: Record<string, unknown> = { userMessage, systemPrompt, requestId };
  if (images.length > 0) args.imageBase64 = images.length === 1 ? images[0] : images;
  // Oldest first, as the caller gives it and as the provider road sends it.
  if (history.length > 0) {
    args.history = JSON.stringify(
      history.map(({ role, content }) => ({ role, content: [{ type: "text", text: content }] })),
    );
  }
  return args;
}

function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}
