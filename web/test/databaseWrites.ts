import { vi } from "vitest";

import type { FakeHost } from "@test/fakeHost";

/**
 * Runs `step` as each write (a `plugin:sql|batch`) reaches the fake host's database, before the write itself,
 * as another process's work would land there; a step that throws fails the write with its message. Undone by
 * the returned function.
 */
export function beforeEachWrite(host: FakeHost, step: (args: Record<string, unknown>) => void): () => void {
  const sql = host.sql;
  const handle = sql.handle.bind(sql);
  const spy = vi.spyOn(sql, "handle").mockImplementation((command, args) => {
    if (command === "batch") step(args);
    return handle(command, args);
  });
  return () => spy.mockRestore();
}

/** Every write that names `id` (every write, by default) fails as on a locked database, until undone. */
export function lockWritesOf(host: FakeHost, id = ""): () => void {
  return beforeEachWrite(host, (args) => {
    if (JSON.stringify(args).includes(id)) throw new Error("database is locked");
  });
}
