import { afterEach, beforeEach, vi } from "vitest";

type Level = "error" | "warn" | "log";

/**
 * Silences the console for every test of the calling file and records what was written. Returns the
 * accessor of the current test's lines: each line's first argument, by level.
 */
export function recordConsole(): (level: Level) => unknown[] {
  const lines: Record<Level, unknown[]> = { error: [], warn: [], log: [] };
  beforeEach(() => {
    for (const level of Object.keys(lines) as Level[]) {
      lines[level] = [];
      vi.spyOn(console, level).mockImplementation((first: unknown) => void lines[level].push(first));
    }
  });
  afterEach(() => vi.restoreAllMocks());
  return (level) => lines[level];
}
