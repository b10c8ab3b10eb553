import { useCallback, useEffect, useRef, useState } from "react";

import { useApp } from "@/core/useApp";
import {
  type CallAnalysis,
  fromAnalyticsRecord,
  toAnalyticsRecord,
} from "@/dashboard/analytics/callAnalysis";
import { type AnalysedMessage, CallAnalyticsGenerator } from "@/dashboard/analytics/callAnalyticsGenerator";
import { getCallAnalyticsByConversation, upsertCallAnalytics } from "@/data/callAnalyticsStore";

export interface CallAnalyticsState {
  analytics: CallAnalysis | null;
  isGenerating: boolean;
  isLoading: boolean;
  error: string | null;
  /** True when a stored report was found and is now shown; a failed read rejects. */
  loadAnalytics: () => Promise<boolean>;
  generateAnalytics: (messages: readonly AnalysedMessage[]) => Promise<void>;
}

/** The post-call report of one conversation: the stored one, or a new one from the model. */
export function useCallAnalytics(conversationId: string): CallAnalyticsState {
  const { allAiProviders, selectedAIProvider } = useApp();
  const [analytics, setAnalytics] = useState<CallAnalysis | null>(null);
  const [isGenerating, setIsGenerating] = useState(false);
  const [isLoading, setIsLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // A report belongs to its conversation: another one starts with nothing shown, and work still running for
  // the previous one no longer touches the state.
  const [shownFor, setShownFor] = useState(conversationId);
  if (shownFor !== conversationId) {
    setShownFor(conversationId);
    setAnalytics(null);
    setIsGenerating(false);
    setIsLoading(false);
    setError(null);
  }
  const current = useRef(conversationId);
  useEffect(() => {
    current.current = conversationId;
  }, [conversationId]);

  const loadAnalytics = useCallback(async () => {
    const id = conversationId;
    const still = () => current.current === id;
    setIsLoading(true);
    try {
      const record = await getCallAnalyticsByConversation(id);
      if (!record) return false;
      if (still()) setAnalytics(fromAnalyticsRecord(record));
      return true;
    } finally {
      if (still()) setIsLoading(false);
    }
  }, [conversationId]);

  const generateAnalytics = useCallback(
    async (messages: readonly AnalysedMessage[]) => {
      const id = conversationId;
      const still = () => current.current === id;
      setIsGenerating(true);
      setError(null);
      try {
        const template = allAiProviders.find((provider) => provider.id === selectedAIProvider.provider);
        const result = await CallAnalyticsGenerator(messages, template, selectedAIProvider);
        if (!result) {
          if (still()) setError("Failed to generate analytics. Try again.");
          return;
        }
        if (still()) setAnalytics(result);
        try {
          await upsertCallAnalytics(toAnalyticsRecord(result, id, Date.now()));
        } catch {
          // The store has logged a failed write; a row that could not even be built is the model's doing.
          if (still()) setError("Failed to generate analytics.");
        }
      } finally {
        if (still()) setIsGenerating(false);
      }
    },
    [conversationId, allAiProviders, selectedAIProvider],
  );

  return { analytics, isGenerating, isLoading, error, loadAnalytics, generateAnalytics };
}
