import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { beforeEach, describe, expect, it } from "vitest";

import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { AppProvider } from "@/core/AppProvider";
import type { CallAnalysis } from "@/dashboard/analytics/callAnalysis";
import type { AnalysedMessage } from "@/dashboard/analytics/callAnalyticsGenerator";
import { CALL_ANALYSIS_PROMPT } from "@/dashboard/analytics/callAnalysisPrompt";
import { useCallAnalytics } from "@/dashboard/analytics/useCallAnalytics";
import { createEmptyConversation } from "@/data/conversationStore";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("dashboard");
const model = scriptedModelPerTest(host);
const logged = recordConsole();

const REPORT: Required<CallAnalysis> = {
  prospect_name: "Dana",
  company_name: "Acme",
  outcome: "follow_up",
  deal_score: 72,
  final_stage: "evaluation",
  objection_count: 1,
  objection_types: ["price_too_high"],
  buy_signal_count: 2,
  buy_signal_types: ["asked_for_demo", "timeline"],
  competitor_count: 1,
  competitors_mentioned: ["Globex"],
  pain_points: ["manual reporting"],
  next_steps: ["send quote"],
  budget_mentioned: true,
  timeline_mentioned: "Q3",
  follow_up_date: "2026-12-20",
  rep_talk_ratio: 0.7,
  prospect_talk_ratio: 0.3,
  total_exchanges: 4,
  ai_verdict: "Strong discovery.",
  strengths: ["clear pricing"],
  improvements: ["talk less"],
  call_summary: "Dana wants a quote.",
};

const CALL: AnalysedMessage[] = [
  { role: "user", content: "We spend days on reports.", timestamp: 1 },
  { role: "assistant", content: "Ask how many people do it.", timestamp: 2 },
  { role: "user", content: "What should I say?[FROM:SELLER]", timestamp: 3 },
  { role: "assistant", content: "[FOR:SELLER] Mention the demo.", timestamp: 4 },
  { role: "system", content: "Session resumed.", timestamp: 5 },
];

const stored = () =>
  host()
    .sql.database.prepare("SELECT id, deal_score, outcome, pain_signal_count, call_date FROM call_analytics")
    .all() as {
    id: string;
    deal_score: number;
    outcome: string;
    pain_signal_count: number;
    call_date: number;
  }[];

beforeEach(async () => {
  answerAppStart(host());
  await createEmptyConversation("conv_1", "Pricing call");
  await createEmptyConversation("conv_2", "Renewal");
});

function renderAnalytics(conversationId = "conv_1") {
  return renderHook(({ id }) => useCallAnalytics(id), {
    initialProps: { id: conversationId },
    wrapper: ({ children }: { children: ReactNode }) => <AppProvider>{children}</AppProvider>,
  });
}

describe("generating a report", () => {
  it("sends the prospect's words and the suggestions, shows the whole report and stores it", async () => {
    model.answer(JSON.stringify(REPORT));
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));

    expect(model.requests).toEqual([
      {
        systemPrompt: assembleSystemPrompt(
          `${CALL_ANALYSIS_PROMPT}\n\nTRANSCRIPT:\nPROSPECT: We spend days on reports.\n\n` +
            "AI SUGGESTED: Ask how many people do it.\n\nAI SUGGESTED: Session resumed.",
        ),
        userMessage: "Generate the analytics JSON now.",
      },
    ]);
    expect(result.current).toMatchObject({ analytics: REPORT, error: null, isGenerating: false });
    expect(stored()).toEqual([
      expect.objectContaining({ deal_score: 72, outcome: "follow_up", pain_signal_count: 1 }),
    ]);
  });

  it("gives the model an empty transcript when only the seller spoke", async () => {
    model.answer(JSON.stringify(REPORT));
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL.slice(2, 4)));
    expect(model.requests[0]?.systemPrompt).toBe(
      assembleSystemPrompt(`${CALL_ANALYSIS_PROMPT}\n\nTRANSCRIPT:\n`),
    );
  });

  it("keeps the stored row's id and call date when generating again, and replaces the rest", async () => {
    model.answer(JSON.stringify(REPORT));
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));
    const [first] = stored();
    model.answer("```json\n" + JSON.stringify({ ...REPORT, deal_score: 35, outcome: "lost" }) + "\n```");
    await act(() => result.current.generateAnalytics(CALL));
    expect(stored()).toEqual([{ ...first, deal_score: 35, outcome: "lost" }]);
    expect(result.current.analytics?.outcome).toBe("lost");
  });

  it.each([
    ["words around the JSON", `Here it is: ${JSON.stringify(REPORT)}`],
    ["JSON null", "null"],
    ["a failed request's text", "Network error during API request: refused"],
  ])("reports %s as a failed generation and keeps the report shown before", async (_case, answer) => {
    model.answer(JSON.stringify(REPORT));
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));
    model.answer(answer);
    await act(() => result.current.generateAnalytics(CALL));
    expect(result.current).toMatchObject({
      analytics: REPORT,
      error: "Failed to generate analytics. Try again.",
      isGenerating: false,
    });
    expect(logged("error")).toEqual(["Failed to generate analytics:"]);
  });

  it("reports a missing provider as a failed generation", async () => {
    model.failOutright();
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));
    expect(result.current).toMatchObject({
      analytics: null,
      error: "Failed to generate analytics. Try again.",
    });
  });

  it.each([
    ["without pain points", { ...REPORT, pain_points: undefined }],
    ["with an outcome the table refuses", { ...REPORT, outcome: "maybe_later" }],
  ])("shows a report %s but does not store it, leaving the stored one", async (_case, report) => {
    model.answer(JSON.stringify({ ...REPORT, deal_score: 50 }));
    const { result } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));
    model.answer(JSON.stringify(report));
    await act(() => result.current.generateAnalytics(CALL));
    expect(result.current).toMatchObject({
      analytics: JSON.parse(JSON.stringify(report)) as CallAnalysis,
      error: "Failed to generate analytics.",
      isGenerating: false,
    });
    expect(stored().map((row) => row.deal_score)).toEqual([50]);
  });
});

describe("loading the stored report", () => {
  it("answers false without one, and reads one back in its reduced form", async () => {
    const { result } = renderAnalytics();
    await expect(act(() => result.current.loadAnalytics())).resolves.toBe(false);
    expect(result.current.analytics).toBeNull();

    model.answer(JSON.stringify(REPORT));
    await act(() => result.current.generateAnalytics(CALL));
    const { result: reopened } = renderAnalytics();
    await expect(act(() => reopened.current.loadAnalytics())).resolves.toBe(true);
    expect(reopened.current.analytics).toEqual({
      ...REPORT,
      total_exchanges: 1,
      strengths: [],
      improvements: [],
      call_summary: "Strong discovery.",
    });
    expect(reopened.current.isLoading).toBe(false);
  });

  it("passes a failed read on with isLoading cleared", async () => {
    host().sql.database.exec("DROP TABLE call_analytics");
    const { result } = renderAnalytics();
    await act(() => expect(result.current.loadAnalytics()).rejects.toBeTruthy());
    expect(result.current.isLoading).toBe(false);
  });

  it("starts over when the conversation changes", async () => {
    model.answer("not json");
    const { result, rerender } = renderAnalytics();
    await act(() => result.current.generateAnalytics(CALL));
    expect(result.current.error).not.toBeNull();
    rerender({ id: "conv_2" });
    await waitFor(() => expect(result.current).toMatchObject({ analytics: null, error: null }));
  });
});
