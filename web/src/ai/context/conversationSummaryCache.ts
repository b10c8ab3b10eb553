import type { TurnContext, TurnContextRequest } from "@/ai/context/contextBuilder";

type CachedSummary = Pick<TurnContextRequest, "cachedSummary" | "cachedSummaryUpToIndex">;

const NOTHING_CACHED: CachedSummary = { cachedSummary: null, cachedSummaryUpToIndex: null };

/**
 * The summary that the last turn of a view's conversation returned, tied to that conversation: asked for by
 * any other conversation it answers nothing, so a summary never reaches another conversation's prompt.
 */
export class ConversationSummaryCache {
  private kept: { conversationId: string; text: string; upToIndex: number | null } | null = null;

  /** The pair to hand to `buildTurnContext` for a turn of this conversation. */
  cachedFor(conversationId: string): CachedSummary {
    if (this.kept?.conversationId !== conversationId) return NOTHING_CACHED;
    return { cachedSummary: this.kept.text, cachedSummaryUpToIndex: this.kept.upToIndex };
  }

  /** Keeps what a turn of this conversation returned. */
  keep(conversationId: string, context: Pick<TurnContext, "newSummaryText" | "newSummaryUpToIndex">): void {
    this.kept =
      context.newSummaryText === null
        ? null
        : { conversationId, text: context.newSummaryText, upToIndex: context.newSummaryUpToIndex };
  }

  /** Forgets the summary: another conversation was loaded or handed over, or a new one started. */
  clear(): void {
    this.kept = null;
  }
}
