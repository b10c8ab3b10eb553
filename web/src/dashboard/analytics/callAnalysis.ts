import type { CallAnalyticsRecord } from "@/data/callAnalyticsStore";
import { randomUuid } from "@/data/ids";

/**
 * The post-call report as the model returns it and the dialog shows it. Nothing checks the model's answer, so
 * every member may be missing or of another kind; readers take it as it comes.
 */
export interface CallAnalysis {
  prospect_name?: string | null;
  company_name?: string | null;
  outcome?: string;
  deal_score?: number;
  final_stage?: string;
  objection_count?: number;
  objection_types?: unknown[];
  buy_signal_count?: number;
  buy_signal_types?: unknown[];
  competitor_count?: number;
  competitors_mentioned?: unknown[];
  pain_points?: unknown[];
  next_steps?: unknown[];
  budget_mentioned?: boolean;
  timeline_mentioned?: string | null;
  follow_up_date?: string | null;
  /** Seller's and prospect's share of the talk, of any scale: only their proportion counts. */
  rep_talk_ratio?: number;
  prospect_talk_ratio?: number;
  total_exchanges?: number;
  ai_verdict?: string;
  strengths?: unknown[];
  improvements?: unknown[];
  call_summary?: string;
}

/** The row that stores a fresh report; fails for a report without a list of pain points. */
export function toAnalyticsRecord(
  analysis: CallAnalysis,
  conversationId: string,
  now: number,
): CallAnalyticsRecord {
  if (!Array.isArray(analysis.pain_points)) throw new Error("The analysis holds no list of pain points");
  return {
    id: randomUuid(),
    conversation_id: conversationId,
    call_duration_secs: 0,
    call_date: now,
    objection_count: analysis.objection_count as number,
    buy_signal_count: analysis.buy_signal_count as number,
    competitor_mention_count: analysis.competitor_count as number,
    pain_signal_count: analysis.pain_points.length,
    stall_signal_count: 0,
    objection_types: analysis.objection_types as unknown[],
    competitors_mentioned: analysis.competitors_mentioned as unknown[],
    buy_signal_types: analysis.buy_signal_types as unknown[],
    deal_score: analysis.deal_score as number,
    final_stage: analysis.final_stage as string,
    outcome: analysis.outcome as string,
    prospect_name: analysis.prospect_name ?? null,
    company_name: analysis.company_name ?? null,
    pain_points: analysis.pain_points,
    next_steps: analysis.next_steps as unknown[],
    budget_mentioned: analysis.budget_mentioned === true,
    timeline_mentioned: analysis.timeline_mentioned ?? null,
    follow_up_date: analysis.follow_up_date ?? null,
    rep_message_count: analysis.rep_talk_ratio as number,
    prospect_message_count: analysis.prospect_talk_ratio as number,
    ai_verdict: analysis.ai_verdict ?? null,
    created_at: now,
    updated_at: now,
  };
}

/**
 * A stored report: what the table keeps. The summary, strengths and improvements are not stored, so the
 * verdict stands in for the summary and the two lists are empty.
 */
export function fromAnalyticsRecord(record: CallAnalyticsRecord): CallAnalysis {
  const verdict = record.ai_verdict ?? "";
  return {
    prospect_name: record.prospect_name,
    company_name: record.company_name,
    outcome: record.outcome,
    deal_score: record.deal_score,
    final_stage: record.final_stage,
    objection_count: record.objection_count,
    objection_types: record.objection_types,
    buy_signal_count: record.buy_signal_count,
    buy_signal_types: record.buy_signal_types,
    competitor_count: record.competitor_mention_count,
    competitors_mentioned: record.competitors_mentioned,
    pain_points: record.pain_points,
    next_steps: record.next_steps,
    budget_mentioned: record.budget_mentioned,
    timeline_mentioned: record.timeline_mentioned,
    follow_up_date: record.follow_up_date,
    rep_talk_ratio: record.rep_message_count,
    prospect_talk_ratio: record.prospect_message_count,
    total_exchanges: record.rep_message_count + record.prospect_message_count,
    ai_verdict: verdict,
    strengths: [],
    improvements: [],
    call_summary: verdict,
  };
}
