import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";

/** One earlier message handed to a request; the end of a history list is the most recent message. */
export type ChatHistoryEntry = { role: "user" | "assistant" | "system"; content: string };

/** Everything one language-model request needs. */
export interface ChatRequest {
  /** The chosen chat provider; may be left out while the hosted service is on. */
  provider?: ProviderTemplate;
  selectedProvider?: SelectedProvider;
  /** The caller's system prompt; the prompt sent is assembled from it. */
  systemPrompt?: string;
  /** Earlier messages, oldest first. */
  history?: ChatHistoryEntry[];
  userMessage: string;
  imagesBase64?: string[];
  signal?: AbortSignal;
}

/**
 * How the pieces of an answer ended: "failed" when the last piece is a failure text (a network, provider or
 * hosted-service failure) rather than the model's words.
 */
export type ChatOutcome = "answered" | "failed" | "cancelled";
