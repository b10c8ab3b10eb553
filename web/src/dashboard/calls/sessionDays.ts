import type { Conversation } from "@/data/conversation";

/** The Sales Companion's conversation, which is no call. */
export const COMPANION_CONVERSATION_ID = "ai_employee";

/** The call sessions of one local calendar day, in the list's order. */
export interface SessionDay {
  /** Local midnight of the day, in milliseconds. */
  start: number;
  sessions: Conversation[];
}

export function callSessions(conversations: readonly Conversation[]): Conversation[] {
  return conversations.filter((conversation) => conversation.id !== COMPANION_CONVERSATION_ID);
}

export function localDayStart(ms: number): number {
  const date = new Date(ms);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** Sessions grouped by the local day of their last update, the newest day first. */
export function groupByDay(sessions: readonly Conversation[]): SessionDay[] {
  const days = new Map<number, Conversation[]>();
  for (const session of sessions) {
    const start = localDayStart(session.updatedAt);
    days.set(start, [...(days.get(start) ?? []), session]);
  }
  return [...days].map(([start, inDay]) => ({ start, sessions: inDay })).sort((a, b) => b.start - a.start);
}

/** The days holding a session whose title contains the search text, ignoring case, each with all its sessions. */
export function daysMatching(days: readonly SessionDay[], search: string): SessionDay[] {
  const wanted = search.toLowerCase();
  if (wanted === "") return [...days];
  return days.filter((day) => day.sessions.some((session) => session.title.toLowerCase().includes(wanted)));
}

/** "Monday, December 14, 2026". */
export function dayHeading(ms: number): string {
  return new Date(ms).toLocaleDateString("en-US", {
    weekday: "long",
    month: "long",
    day: "numeric",
    year: "numeric",
  });
}

/** "02:05 PM". */
export function clockTime(ms: number): string {
  return new Date(ms).toLocaleTimeString("en-US", { hour: "2-digit", minute: "2-digit", hour12: true });
}

/** A transcript's day divider: "Mon, Dec 14 · 2026". */
export function dividerDate(ms: number): string {
  const date = new Date(ms);
  const day = date.toLocaleDateString("en-US", { weekday: "short", month: "short", day: "numeric" });
  return `${day} · ${date.getFullYear()}`;
}

/** A transcript entry's time: "02:05:33 PM". */
export function clockTimeWithSeconds(ms: number): string {
  return new Date(ms).toLocaleTimeString("en-US", {
    hour: "2-digit",
    minute: "2-digit",
    second: "2-digit",
    hour12: true,
  });
}
