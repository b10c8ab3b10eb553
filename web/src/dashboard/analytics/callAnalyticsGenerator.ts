import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { wholeAnswer } from "@/ai/modelAnswer";
import { removeCodeFences } from "@/ai/modelJson";
import { isSellerSide } from "@/dashboard/calls/messageKind";
import type { Message } from "@/data/conversation";
import type { CallAnalysis } from "@/dashboard/analytics/callAnalysis";
import { CALL_ANALYSIS_PROMPT } from "@/dashboard/analytics/callAnalysisPrompt";

export type AnalysedMessage = Pick<Message, "role" | "content" | "timestamp">;

/** The call as the model reads it: the prospect's words and the suggested answers, one paragraph each. */
export function analysisTranscript(messages: readonly AnalysedMessage[]): string {
  return messages
    .filter((message) => !isSellerSide(message))
    .map(({ role, content }) => `${role === "user" ? "PROSPECT" : "AI SUGGESTED"}: ${content}`)
    .join("\n\n");
}

/**
 * Asks the model for the report of a call. Gives null, after logging why, when no provider answers, the
 * request fails or the answer is not JSON.
 */
export async function CallAnalyticsGenerator(
  messages: readonly AnalysedMessage[],
  template: ProviderTemplate | undefined,
  selection: SelectedProvider,
): Promise<CallAnalysis | null> {
  try {
    const answer = await wholeAnswer({
      provider: template,
      selectedProvider: selection,
      systemPrompt: `${CALL_ANALYSIS_PROMPT}\n\nTRANSCRIPT:\n${analysisTranscript(messages)}`,
      history: [],
      userMessage: "Generate the analytics JSON now.",
    });
    const analysis = JSON.parse(removeCodeFences(answer, "fenceAndLineBreak")) as CallAnalysis | null;
    if (analysis === null) throw new Error("The model answered null");
    return analysis;
  } catch (failure) {
    console.error("Failed to generate analytics:", failure);
    return null;
  }
}
