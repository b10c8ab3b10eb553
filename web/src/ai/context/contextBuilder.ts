import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { buildBusinessContext } from "@/ai/context/businessContext";
import { summarizeConversation } from "@/ai/context/conversationSummarizer";
import { buildKnowledgeSection } from "@/ai/context/knowledgeFetcher";
import { MEMORIES_PER_TURN, retrieveMemoryContext } from "@/ai/context/memoryRetriever";
import { selectKnowledgeSources } from "@/ai/context/sourceRouter";
import type { ProviderTemplate, SelectedProvider } from "@/ai/providers/providerTemplate";
import { getDefaultProduct, type Product } from "@/data/businessStore";
import { getProductSources, type KnowledgeSource } from "@/data/knowledgeSourceStore";
import { lookAheadForMemories, type NoMemoriesYet } from "@/data/memoryStore";

export interface TurnContextRequest {
  /** The new message as it will be sent (seller marker included). */
  userInput: string;
  /** The conversation so far without the new message, oldest first: the end is the most recent. */
  conversationMessages: readonly ChatHistoryEntry[];
  baseSystemPrompt?: string;
  /** The chat provider for the builder's own model requests. */
  provider?: ProviderTemplate;
  selectedProvider: SelectedProvider;
  /** What the previous turn of this same conversation returned as `newSummaryText`. */
  cachedSummary?: string | null;
  cachedSummaryUpToIndex?: number | null;
  /** The conversation's product; the default product when none is given. */
  sessionProductId?: string | null;
}

export interface TurnContext {
  systemPrompt: string;
  history: ChatHistoryEntry[];
  /** The summary to pass back as `cachedSummary` on the conversation's next turn. */
  newSummaryText: string | null;
  newSummaryUpToIndex: number | null;
}

/** The sections of a turn's context that neither its message nor its conversation change. */
export interface TurnContextSections {
  defaultProduct: Promise<Product | null>;
  business: Promise<string>;
  sources: Promise<KnowledgeSource[]>;
  /** Read ahead only: whether the memory search can still find nothing. */
  noMemoriesYet?: NoMemoriesYet;
}

function readTurnContextSections(sessionProductId: string | null): TurnContextSections {
  const defaultProduct = getDefaultProduct();
  return {
    defaultProduct,
    business: buildBusinessContext(defaultProduct),
    sources: (async () => {
      const productId = sessionProductId || (await defaultProduct)?.id;
      return productId ? getProductSources(productId) : [];
    })(),
  };
}

/**
 * Starts reading the sections of a turn's context that its message does not change, so that a caller can
 * have them read while the message is still on its way (a call's utterance being transcribed). Each read is
 * a trip to the host: the default product is read once, for the business section and for the knowledge. A
 * look at the memories comes with them, which spares the turn its search while none is stored.
 */
export function gatherTurnContextSections(sessionProductId: string | null = null): TurnContextSections {
  const sections = readTurnContextSections(sessionProductId);
  // Read ahead of a turn that may never come (an utterance without words): a failure counts in a turn only.
  for (const section of Object.values(sections) as Promise<unknown>[]) section.catch(() => {});
  return { ...sections, noMemoriesYet: lookAheadForMemories() };
}

/**
 * The system prompt and history of one conversation turn: the caller's prompt widened by the business
 * context, the memories that match the new message and the knowledge that a routing request picks from the
 * product's sources, and the history shortened behind a summary once it grows long. Every step that fails
 * is left out quietly; only a failed read of the default product rejects. `gathered` holds the sections read
 * ahead for the same `sessionProductId`; without it they are read now.
 */
export async function buildTurnContext(
  request: TurnContextRequest,
  gathered: TurnContextSections = readTurnContextSections(request.sessionProductId ?? null),
): Promise<TurnContext> {
  const { userInput, conversationMessages, baseSystemPrompt, provider, selectedProvider } = request;
  const cachedSummary = request.cachedSummary ?? null;
  const cachedSummaryUpToIndex = request.cachedSummaryUpToIndex ?? null;

  // The answer waits for the slowest of these chains.
  const [business, memories, sources, summary] = await Promise.allSettled([
    gathered.business,
    retrieveMemoryContext(userInput, MEMORIES_PER_TURN, gathered.noMemoriesYet),
    gathered.sources,
    summarizeConversation(
      conversationMessages,
      cachedSummary,
      cachedSummaryUpToIndex,
      provider,
      selectedProvider,
    ),
  ]);

  if (!request.sessionProductId) await gathered.defaultProduct;

  const knowledge =
    sources.status === "fulfilled" && sources.value.length > 0
      ? await knowledgeFor(userInput, sources.value, provider, selectedProvider)
      : "";

  const sections = [baseSystemPrompt?.trim(), settled(business), settled(memories), knowledge];
  const widened = sections
    .filter((section) => !!section)
    .flatMap((section) => [section, ""])
    .join("\n")
    .trim();

  const written = summary.status === "fulfilled" && summary.value.summaryGenerated ? summary.value : null;
  const context: TurnContext = {
    systemPrompt: widened || baseSystemPrompt || "",
    history: summary.status === "fulfilled" ? summary.value.history : [...conversationMessages],
    newSummaryText: written ? written.summaryText : cachedSummary,
    newSummaryUpToIndex: written ? written.summarizedUpToIndex : cachedSummaryUpToIndex,
  };
  console.debug("Built context:", context);
  return context;
}

async function knowledgeFor(
  question: string,
  sources: readonly KnowledgeSource[],
  provider: ProviderTemplate | undefined,
  selectedProvider: SelectedProvider,
): Promise<string> {
  try {
    const chosen = new Set(await selectKnowledgeSources(question, sources, provider, selectedProvider));
    if (chosen.size === 0) return "";
    return await buildKnowledgeSection(sources.filter((source) => chosen.has(source.id)));
  } catch (failure) {
    console.error("RAG phase failed, continuing without it:", failure);
    return "";
  }
}

function settled(section: PromiseSettledResult<string>): string {
  return section.status === "fulfilled" ? section.value : "";
}
