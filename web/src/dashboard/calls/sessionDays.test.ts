import { describe, expect, it } from "vitest";

import { callSessions, clockTime, dayHeading, daysMatching, groupByDay } from "@/dashboard/calls/sessionDays";
import type { Conversation } from "@/data/conversation";

// Five hours behind UTC in December: local midnight falls at 05:00 UTC.
process.env.TZ = "America/New_York";

const local = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute).getTime();

function session(id: string, title: string, updatedAt: number): Conversation {
  return { id, title, updatedAt, createdAt: updatedAt, messages: [] };
}

// Most recently updated first, as the store returns them.
const SESSIONS = [
  session("late", "Renewal", local(15, 0, 30)),
  session("evening", "Pricing call", local(14, 23, 30)),
  session("ai_employee", "Sales Companion", local(14, 22)),
  session("morning", "Intro", local(14, 8)),
  session("old", "Kick-off", local(10, 14, 5)),
];

const headings = (days: ReturnType<typeof groupByDay>) =>
  days.map((day) => [dayHeading(day.start), day.sessions.map((found) => found.id)]);

describe("call session days", () => {
  it("groups by the local day across midnight, newest day first, keeping the list's order", () => {
    const days = groupByDay(callSessions(SESSIONS));
    expect(headings(days)).toEqual([
      ["Tuesday, December 15, 2026", ["late"]],
      ["Monday, December 14, 2026", ["evening", "morning"]],
      ["Thursday, December 10, 2026", ["old"]],
    ]);
  });

  it("leaves the Sales Companion out, so a store of only that holds no sessions", () => {
    expect(callSessions([session("ai_employee", "Sales Companion", 1)])).toEqual([]);
  });

  it.each([
    ["", ["Tuesday, December 15, 2026", "Monday, December 14, 2026", "Thursday, December 10, 2026"]],
    ["pricing", ["Monday, December 14, 2026"]],
    ["PRICING", ["Monday, December 14, 2026"]],
    ["nothing", []],
  ])("search %j shows the days with a matching title, whole", (search, shown) => {
    const days = daysMatching(groupByDay(callSessions(SESSIONS)), search);
    expect(days.map((day) => dayHeading(day.start))).toEqual(shown);
  });

  it("shows a matching day with all its sessions", () => {
    const [day] = daysMatching(groupByDay(callSessions(SESSIONS)), "pricing");
    expect(day?.sessions.map((found) => found.title)).toEqual(["Pricing call", "Intro"]);
  });

  it("writes card times as two-digit 12-hour times", () => {
    expect([clockTime(local(10, 14, 5)), clockTime(local(15, 0, 30))]).toEqual(["02:05 PM", "12:30 AM"]);
  });
});
