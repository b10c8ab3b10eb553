import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { wholeAnswer } from "@/ai/modelAnswer";
import { readModelJson } from "@/ai/modelJson";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { isConversational, transcriptOf } from "@/ai/transcript";
import { cutToUtf16Length } from "@/data/cutText";
import { type NewMemory, saveMemory } from "@/data/memoryStore";

const MIN_MESSAGES = 4;
const MAX_FACTS = 7;
const MIN_FACT_LENGTH = 11;
const MAX_FACT_LENGTH = 200;
const MAX_TAGS = 5;
const IMPORTANCES: readonly unknown[] = [1, 2, 3];

export const MemoryExtractionSystemPrompt = [
  "You are a memory extraction assistant. ",
  "Your only job is to read a conversation and extract important facts worth remembering for future conversations.",
  "Return ONLY a valid JSON array. No markdown, no explanation, no code blocks.",
].join("\n");

export const MemoryExtractionPrompt = [
  "Read this conversation and extract 3-7 important facts worth remembering.",
  "",
  "Rules:",
  "- Each fact must be one sentence, under 200 characters",
  "- Focus on: decisions made, problems mentioned, user preferences, people or companies named, objections raised, goals stated",
  "- Ignore small talk, greetings, and filler",
  "- Tags must be 1-3 word topic keywords",
  "- Importance: 3=critical (decisions, names, goals), 2=useful (preferences, problems), 1=minor",
  "",
  "Return format — JSON array only, nothing else:",
  "[",
  '  { "content": "fact here", "tags": ["topic1", "topic2"], "importance": 2 },',
  "  ...",
  "]",
  "",
  "Conversation:",
  "",
].join("\n");

/**
 * Asks the model for the facts of a finished turn worth remembering and stores them as long-term memories.
 * Runs in the background: it settles with nothing in every case and never reaches the user; a failure is
 * logged, and facts stored before it stay stored.
 */
export async function extractMemories(
  messages: readonly ChatHistoryEntry[],
  conversationId: string,
  provider: ProviderTemplate | undefined,
  selectedProvider: SelectedProvider | undefined,
): Promise<void> {
  const kept = messages.filter(isConversational);
  if (kept.length < MIN_MESSAGES) return;
  try {
    const answer = await wholeAnswer({
      provider,
      selectedProvider,
      systemPrompt: MemoryExtractionSystemPrompt,
      userMessage: MemoryExtractionPrompt + transcriptOf(kept),
    });
    const read = readModelJson(answer, "last");
    if (read.kind === "unreadable") console.warn("Memory extraction: could not parse AI response");
    if (read.kind !== "value" || !Array.isArray(read.value)) return;
    await Promise.all(memoriesIn(read.value, conversationId).map(saveMemory));
  } catch (failure) {
    console.error("Memory extraction failed silently:", failure);
  }
}

/** The usable facts of the model's array, in answer order, at most seven. */
function memoriesIn(facts: readonly unknown[], conversationId: string): NewMemory[] {
  return facts
    .filter(isRecord)
    .flatMap((fact) => {
      const content = typeof fact.content === "string" ? fact.content.trim() : "";
      if (content.length < MIN_FACT_LENGTH) return [];
      return [
        {
          content: cutToUtf16Length(content, MAX_FACT_LENGTH),
          source_conversation_id: conversationId,
          tags: Array.isArray(fact.tags) ? fact.tags.slice(0, MAX_TAGS).map(String) : [],
          importance: IMPORTANCES.includes(fact.importance) ? (fact.importance as number) : 1,
        },
      ];
    })
    .slice(0, MAX_FACTS);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}
