import { beforeEach, describe, expect, it } from "vitest";

import {
  type CallAnalyticsRecord,
  getCallAnalyticsByConversation,
  upsertCallAnalytics,
} from "@/data/callAnalyticsStore";
import { createEmptyConversation, deleteConversation } from "@/data/conversationStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();
const rows = (query: string) => host().sql.database.prepare(query).all();

function record(changes: Partial<CallAnalyticsRecord> = {}): CallAnalyticsRecord {
  return {
    id: "first-id",
    conversation_id: "conv_1",
    call_duration_secs: 0,
    call_date: 1_000,
    objection_count: 2,
    buy_signal_count: 1,
    competitor_mention_count: 1,
    pain_signal_count: 1,
    stall_signal_count: 0,
    objection_types: ["price"],
    competitors_mentioned: ["Acme"],
    buy_signal_types: ["asked_for_pricing"],
    deal_score: 72,
    final_stage: "evaluation",
    outcome: "follow_up",
    prospect_name: "Dana",
    company_name: null,
    pain_points: ["slow onboarding"],
    next_steps: ["send quote"],
    budget_mentioned: true,
    timeline_mentioned: "Q3",
    follow_up_date: null,
    rep_message_count: 0.7,
    prospect_message_count: 0.3,
    ai_verdict: "Good call.",
    created_at: 1_000,
    updated_at: 1_000,
    ...changes,
  };
}

beforeEach(async () => {
  await createEmptyConversation("conv_1", "Pricing call");
});

describe("call analytics store", () => {
  it("stores a report and reads it back with its lists and flag decoded", async () => {
    await upsertCallAnalytics(record());
    await expect(getCallAnalyticsByConversation("conv_1")).resolves.toEqual(record());
    expect(rows("SELECT objection_types, budget_mentioned FROM call_analytics")).toEqual([
      { objection_types: '["price"]', budget_mentioned: 1 },
    ]);
    await expect(getCallAnalyticsByConversation("conv_other")).resolves.toBeNull();
  });

  it("replaces a second report's findings but keeps the first one's id, call date and creation", async () => {
    await upsertCallAnalytics(record());
    const second = record({
      id: "second-id",
      call_date: 5_000,
      created_at: 5_000,
      updated_at: 5_000,
      deal_score: 30,
      outcome: "lost",
      objection_types: [],
      budget_mentioned: false,
      ai_verdict: "Lost on price.",
    });
    await upsertCallAnalytics(second);
    expect(await getCallAnalyticsByConversation("conv_1")).toEqual({
      ...second,
      id: "first-id",
      call_date: 1_000,
      created_at: 1_000,
    });
    expect(rows("SELECT COUNT(*) AS count FROM call_analytics")).toEqual([{ count: 1 }]);
  });

  it("refuses an outcome outside the five, leaving the stored report as it was", async () => {
    await upsertCallAnalytics(record());
    await expect(upsertCallAnalytics(record({ outcome: "maybe", deal_score: 1 }))).rejects.toMatch(/CHECK/);
    expect(logged("error")).toEqual(["Failed to upsert call analytics:"]);
    expect((await getCallAnalyticsByConversation("conv_1"))?.deal_score).toBe(72);
  });

  it("reads missing, empty and unreadable list columns as empty lists", async () => {
    await upsertCallAnalytics(record());
    host()
      .sql.database.prepare(
        "UPDATE call_analytics SET objection_types = NULL, next_steps = '', pain_points = 'not json'",
      )
      .run();
    const read = await getCallAnalyticsByConversation("conv_1");
    expect([read?.objection_types, read?.next_steps, read?.pain_points]).toEqual([[], [], []]);
  });

  it("keeps model text as values, whatever it holds", async () => {
    const text = "x'); DROP TABLE call_analytics; --";
    await upsertCallAnalytics(record({ prospect_name: text }));
    expect((await getCallAnalyticsByConversation("conv_1"))?.prospect_name).toBe(text);
  });

  it("goes with its conversation", async () => {
    await upsertCallAnalytics(record());
    await deleteConversation("conv_1");
    expect(rows("SELECT id FROM call_analytics")).toEqual([]);
  });

  it("logs and passes on a failed read", async () => {
    host().sql.database.exec("DROP TABLE call_analytics");
    await expect(getCallAnalyticsByConversation("conv_1")).rejects.toBeTruthy();
    expect(logged("error")).toEqual(["Failed to get analytics by conversation ID:"]);
  });
});
