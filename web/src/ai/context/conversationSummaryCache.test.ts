import { describe, expect, it } from "vitest";

import { ConversationSummaryCache } from "@/ai/context/conversationSummaryCache";

const nothing = { cachedSummary: null, cachedSummaryUpToIndex: null };

describe("ConversationSummaryCache", () => {
  it("hands a summary back only to the conversation it was written for", () => {
    const cache = new ConversationSummaryCache();
    cache.keep("conv_a", { newSummaryText: "About A.", newSummaryUpToIndex: 4 });

    expect(cache.cachedFor("conv_a")).toEqual({ cachedSummary: "About A.", cachedSummaryUpToIndex: 4 });
    expect(cache.cachedFor("conv_b")).toEqual(nothing);

    cache.keep("conv_b", { newSummaryText: null, newSummaryUpToIndex: null });
    expect(cache.cachedFor("conv_a")).toEqual(nothing);
  });

  it("forgets the summary when cleared", () => {
    const cache = new ConversationSummaryCache();
    cache.keep("temp", { newSummaryText: "About the first call.", newSummaryUpToIndex: 4 });
    cache.clear();
    expect(cache.cachedFor("temp")).toEqual(nothing);
  });
});
