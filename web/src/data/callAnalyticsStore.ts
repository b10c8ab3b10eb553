import { getDatabase } from "@/data/database";
import { readJsonList } from "@/data/jsonList";
import { logged } from "@/data/logged";
import type { SqlValue } from "@/platform/sql";

/**
 * One row of `call_analytics`, with its list columns as lists and its budget flag as a boolean. The values
 * come from a model's answer that nobody checked, so a member may hold anything; the table decides.
 */
export interface CallAnalyticsRecord {
  id: string;
  conversation_id: string;
  call_duration_secs: number;
  call_date: number;
  objection_count: number;
  buy_signal_count: number;
  competitor_mention_count: number;
  pain_signal_count: number;
  stall_signal_count: number;
  objection_types: unknown[];
  competitors_mentioned: unknown[];
  buy_signal_types: unknown[];
  deal_score: number;
  final_stage: string;
  outcome: string;
  prospect_name: string | null;
  company_name: string | null;
  pain_points: unknown[];
  next_steps: unknown[];
  budget_mentioned: boolean;
  timeline_mentioned: string | null;
  follow_up_date: string | null;
  rep_message_count: number;
  prospect_message_count: number;
  ai_verdict: string | null;
  created_at: number;
  updated_at: number;
}

const LIST_COLUMNS = [
  "objection_types",
  "competitors_mentioned",
  "buy_signal_types",
  "pain_points",
  "next_steps",
] as const satisfies readonly (keyof CallAnalyticsRecord)[];

type ListColumn = (typeof LIST_COLUMNS)[number];

// The table's order; the insert binds its values in this order.
const COLUMNS = [
  "id",
  "conversation_id",
  "call_duration_secs",
  "call_date",
  "objection_count",
  "buy_signal_count",
  "competitor_mention_count",
  "pain_signal_count",
  "stall_signal_count",
  "objection_types",
  "competitors_mentioned",
  "buy_signal_types",
  "deal_score",
  "final_stage",
  "outcome",
  "prospect_name",
  "company_name",
  "pain_points",
  "next_steps",
  "budget_mentioned",
  "timeline_mentioned",
  "follow_up_date",
  "rep_message_count",
  "prospect_message_count",
  "ai_verdict",
  "created_at",
  "updated_at",
] as const satisfies readonly (keyof CallAnalyticsRecord)[];

// A second analysis of a conversation replaces the first one's findings but keeps its id and when it was first
// made; `updated_at` gets a parameter of its own.
const NOT_REPLACED: readonly string[] = ["id", "conversation_id", "call_date", "created_at", "updated_at"];

const UPSERT = `INSERT INTO call_analytics (${COLUMNS.join(", ")})
  VALUES (${COLUMNS.map(() => "?").join(", ")})
  ON CONFLICT (conversation_id) DO UPDATE SET
  ${COLUMNS.filter((column) => !NOT_REPLACED.includes(column))
    .map((column) => `${column} = excluded.${column}`)
    .join(",\n  ")},
  updated_at = ?`;

type CallAnalyticsRow = Omit<CallAnalyticsRecord, ListColumn | "budget_mentioned"> &
  Record<ListColumn, string | null> & { budget_mentioned: number | null };

function columnValue(record: CallAnalyticsRecord, column: (typeof COLUMNS)[number]): SqlValue {
  const value = record[column];
  if (column === "budget_mentioned") return value === true ? 1 : 0;
  if ((LIST_COLUMNS as readonly string[]).includes(column)) return JSON.stringify(value) ?? null;
  // Bound parameters only: whatever the model wrote stays a value and never becomes part of the statement.
  return (value ?? null) as SqlValue;
}

/** Stores the analysis of a conversation, or replaces the one stored for it, in one statement. */
export function upsertCallAnalytics(record: CallAnalyticsRecord): Promise<void> {
  return logged("Failed to upsert call analytics:", async () => {
    const values = COLUMNS.map((column) => columnValue(record, column));
    const database = await getDatabase();
    await database.execute(UPSERT, [...values, record.updated_at]);
  });
}

/** The stored analysis of the conversation, or null when it has none. */
export function getCallAnalyticsByConversation(conversationId: string): Promise<CallAnalyticsRecord | null> {
  return logged("Failed to get analytics by conversation ID:", async () => {
    const database = await getDatabase();
    const [row] = await database.select<CallAnalyticsRow>(
      "SELECT * FROM call_analytics WHERE conversation_id = ? LIMIT 1",
      [conversationId],
    );
    if (!row) return null;
    const lists = Object.fromEntries(
      LIST_COLUMNS.map((column) => [column, row[column] ? readJsonList<unknown>(row[column]) : []]),
    ) as Record<ListColumn, unknown[]>;
    return { ...row, ...lists, budget_mentioned: row.budget_mentioned === 1 };
  });
}
