import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { successfulAnswer } from "@/ai/modelAnswer";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { isConversational, transcriptOf } from "@/ai/transcript";

/** From this many messages on, all but the most recent are replaced by a summary. */
export const SUMMARY_THRESHOLD = 10;
export const RECENT_MESSAGES_KEPT = 6;

export const SummarizerPrompt = [
  "You are a conversation summarizer. ",
  "Compress the provided conversation history into a single dense paragraph.",
  "Capture: key topics discussed, decisions made, questions asked, context established.",
  "Be specific — include names, numbers, and specifics mentioned.",
  "Write in past tense. Max 150 words.",
  "Return only the summary paragraph, nothing else.",
].join("\n");

export interface ConversationSummary {
  history: ChatHistoryEntry[];
  /** True when this call wrote a new summary. */
  summaryGenerated: boolean;
  summaryText: string | null;
  /** How many of the oldest messages the summary stands for. */
  summarizedUpToIndex: number | null;
}

/**
 * The history to send for a conversation, oldest first: unchanged while it is short, else a summary of
 * the older messages followed by the six most recent. The cached summary serves when it stands for exactly
 * the same older messages; a failed summary request leaves the recent messages alone.
 */
export async function summarizeConversation(
  messages: readonly ChatHistoryEntry[],
  cachedSummary: string | null,
  cachedUpToIndex: number | null,
  provider: ProviderTemplate | undefined,
  selectedProvider: SelectedProvider | undefined,
): Promise<ConversationSummary> {
  if (messages.length < SUMMARY_THRESHOLD) {
    return { history: [...messages], summaryGenerated: false, summaryText: null, summarizedUpToIndex: null };
  }
  const splitIndex = messages.length - RECENT_MESSAGES_KEPT;
  const recent = messages.slice(splitIndex);
  const behind = (text: string) => [summaryMessage(text), ...recent];

  if (cachedSummary !== null && cachedUpToIndex === splitIndex) {
    return {
      history: behind(cachedSummary),
      summaryGenerated: false,
      summaryText: cachedSummary,
      summarizedUpToIndex: splitIndex,
    };
  }
  try {
    const older = messages.slice(0, splitIndex).filter(isConversational);
    const answer = await successfulAnswer({
      provider,
      selectedProvider,
      systemPrompt: SummarizerPrompt,
      userMessage: `Summarize this conversation:\n\n${transcriptOf(older)}`,
    });
    const summary = answer.trim();
    return {
      history: behind(summary),
      summaryGenerated: true,
      summaryText: summary,
      summarizedUpToIndex: splitIndex,
    };
  } catch (failure) {
    console.error("Conversation summarization failed, using recent messages only:", failure);
    return { history: recent, summaryGenerated: false, summaryText: null, summarizedUpToIndex: null };
  }
}

function summaryMessage(summary: string): ChatHistoryEntry {
  return { role: "system", content: `## Earlier Conversation Summary\n${summary}` };
}
