import { getDefaultNormalizer, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import type { CallAnalysis } from "@/dashboard/analytics/callAnalysis";
import { CallAnalyticsDialog } from "@/dashboard/analytics/CallAnalyticsDialog";
import { dealScoreColor, scoreArc, talkShares } from "@/dashboard/analytics/dealScore";

function showDialog(
  analytics: CallAnalysis | null,
  changes: { isGenerating?: boolean; error?: string } = {},
) {
  return render(
    <CallAnalyticsDialog
      open
      onClose={() => {}}
      analytics={analytics}
      isGenerating={changes.isGenerating ?? false}
      error={changes.error ?? null}
      onRegenerate={() => {}}
      conversationTitle="Pricing call"
    />,
  );
}

describe("deal score and talk ratio", () => {
  it.each([
    [100, "#10b981"],
    [70, "#10b981"],
    [69, "#f59e0b"],
    [40, "#f59e0b"],
    [39, "#ef4444"],
    [-5, "#ef4444"],
  ])("colours score %i %s", (score, color) => {
    expect(dealScoreColor(score)).toBe(color);
  });

  it("draws the value arc along three quarters of the ring, unclamped", () => {
    expect(scoreArc(100)).toBeCloseTo(254.469, 3);
    expect(scoreArc(50)).toBeCloseTo(127.235, 3);
    expect(scoreArc(120)).toBeGreaterThan(scoreArc(100));
  });

  it.each([
    [0.7, 0.3, 70, 30, true],
    [70, 30, 70, 30, true],
    [60, 40, 60, 40, false],
    [0, 0, 0, 100, false],
    [1, 2, 33, 67, false],
    [0.605, 0.395, 61, 39, true],
    [undefined, 5, 0, 100, false],
  ])("splits %s / %s as %i %% and %i %%", (seller, prospect, sellerShare, prospectShare, tooMuch) => {
    expect(talkShares(seller, prospect)).toEqual({
      seller: sellerShare,
      prospect: prospectShare,
      sellerTalkedTooMuch: tooMuch,
    });
  });
});

describe("CallAnalyticsDialog", () => {
  it("shows a report read back from the table with the verdict twice and empty lists", () => {
    showDialog({
      outcome: "follow_up",
      final_stage: "evaluation",
      deal_score: 72,
      objection_types: ["price_too_high"],
      buy_signal_types: [],
      competitors_mentioned: [],
      pain_points: [],
      next_steps: [],
      rep_talk_ratio: 0.7,
      prospect_talk_ratio: 0.3,
      ai_verdict: "Close on a date.",
      call_summary: "Close on a date.",
      strengths: [],
      improvements: [],
      prospect_name: null,
      company_name: "Acme",
    });
    expect(screen.getByText("Follow Up")).toBeInTheDocument();
    expect(screen.getAllByText("Close on a date.")).toHaveLength(2);
    expect(screen.getAllByText("—")).toHaveLength(2);
    expect(screen.getByText("price too high")).toBeInTheDocument();
    expect(screen.getAllByText("None detected")).toHaveLength(2);
    expect(screen.getByText("None captured")).toBeInTheDocument();
    expect(screen.getByText("No next steps agreed")).toBeInTheDocument();
    expect(screen.getByText("Acme")).toBeInTheDocument();
    const asWritten = { normalizer: getDefaultNormalizer({ collapseWhitespace: false }) };
    expect(screen.getByText("You  70%", asWritten)).toBeInTheDocument();
    expect(screen.getByText("30%  Prospect", asWritten)).toBeInTheDocument();
    expect(screen.getByText("⚠ You talked too much. Aim for under 50%.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Regenerate" })).toBeInTheDocument();
  });

  it.each([
    [
      { budget_mentioned: true, timeline_mentioned: "Q3", follow_up_date: "2026-01-05" },
      ["Budget mentioned", "Q3", "Follow up: 2026-01-05"],
    ],
    [{ budget_mentioned: "yes", timeline_mentioned: "", follow_up_date: null }, []],
  ])("lists the CRM facts %j holds, and only those", (facts, expected) => {
    showDialog(facts as CallAnalysis);
    const crm = screen.getByRole("heading", { name: "CRM Extract" }).closest("section")!;
    const shownFacts = [...crm.querySelectorAll(".flex-wrap > span")].map((fact) => fact.textContent);
    expect(shownFacts).toEqual(expected);
  });

  it.each([
    ["a score of 72", 72, "72", "#10b981"],
    ["a score of 0", 0, "0", "#ef4444"],
    ["no score", undefined, "", null],
    ["a score that is no number", "high", "", null],
  ])("draws the ring of %s", (_case, score, number, color) => {
    showDialog({ deal_score: score } as unknown as CallAnalysis);
    const ring = screen.getByTestId("deal-score-ring");
    const value = ring.querySelector("span")!;
    expect(value.textContent).toBe(number);
    expect(value.style.color === "").toBe(color === null);
    const arc = ring.querySelectorAll("circle")[1]!;
    expect(arc.getAttribute("stroke")).toBe(color ?? "none");
  });

  it("shows whatever an unchecked report holds without failing", () => {
    showDialog({
      outcome: "maybe",
      final_stage: "negotiation",
      next_steps: [{ step: "call" }, 3] as unknown[],
      objection_count: { many: true } as unknown as number,
    });
    expect(screen.getByText("Unknown")).toBeInTheDocument();
    expect(screen.getByText("negotiation")).toBeInTheDocument();
    expect(screen.getByText('{"step":"call"}')).toBeInTheDocument();
    expect(screen.getByText("3")).toBeInTheDocument();
  });

  it("shows the generation in progress in place of the report", () => {
    showDialog({ deal_score: 10 }, { isGenerating: true });
    expect(screen.getByText("Analysing your call…")).toBeInTheDocument();
    expect(
      screen.getByText("Reviewing transcript, detecting signals, building scorecard"),
    ).toBeInTheDocument();
    expect(screen.queryByText("Regenerate")).toBeNull();
  });

  it("puts the error with Try Again above a report that is still shown", () => {
    showDialog({ call_summary: "Earlier report." }, { error: "Failed to generate analytics." });
    expect(screen.getByText("Failed to generate analytics.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Try Again" })).toBeInTheDocument();
    expect(screen.getByText("Earlier report.")).toBeInTheDocument();
  });
});
