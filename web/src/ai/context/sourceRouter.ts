import { wholeAnswer } from "@/ai/modelAnswer";
import { readModelJson } from "@/ai/modelJson";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import type { KnowledgeSource } from "@/data/knowledgeSourceStore";

/** Shorter questions are not worth a routing request. */
export const MIN_ROUTED_QUESTION_LENGTH = 15;

export const SourceSelectionPrompt = [
  "You are a source selection assistant.",
  "Given a user question and a list of available knowledge sources,",
  "decide which sources (if any) contain information needed to answer the question.",
  "Return ONLY a JSON array of source IDs. No explanation. No markdown.",
  "If no sources are needed, return: []",
].join("\n");

/**
 * The ids of the sources that a small model request judges needed for the question, as the model names
 * them; only ids of the given sources count. Any failure chooses none.
 */
export async function selectKnowledgeSources(
  question: string,
  sources: readonly KnowledgeSource[],
  provider: ProviderTemplate | undefined,
  selectedProvider: SelectedProvider | undefined,
): Promise<string[]> {
  if (sources.length === 0 || question.trim().length < MIN_ROUTED_QUESTION_LENGTH) return [];
  try {
    const answer = await wholeAnswer({
      provider,
      selectedProvider,
      systemPrompt: SourceSelectionPrompt,
      userMessage: routingMessage(question, sources),
    });
    const read = readModelJson(answer, "nearest");
    if (read.kind !== "value" || !Array.isArray(read.value)) return [];
    const known = new Set(sources.map((source) => source.id));
    return read.value.filter((id): id is string => typeof id === "string" && known.has(id));
  } catch (failure) {
    console.error("RAG routing failed silently:", failure);
    return [];
  }
}

function routingMessage(question: string, sources: readonly KnowledgeSource[]): string {
  const list = sources
    .map((source) => `ID: ${source.id} | Type: ${source.source_type} | Description: ${source.description}`)
    .join("\n");
  return [
    `User question: "${question}"`,
    "",
    "Available sources:",
    list,
    "",
    "Which source IDs are needed to answer this question? Return JSON array of IDs only.",
  ].join("\n");
}
