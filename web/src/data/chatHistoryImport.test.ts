import { beforeEach, describe, expect, it, vi } from "vitest";

import {
  CHAT_HISTORY_IMPORTED_KEY,
  LEGACY_CHAT_HISTORY_BACKUP_KEY,
  LEGACY_CHAT_HISTORY_KEY,
  migrateChatHistory,
} from "@/data/chatHistoryImport";
import { getConversation } from "@/data/conversationStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();

beforeEach(() => localStorage.clear());

function legacy(id: string, messages: unknown[] = [], changes: object = {}) {
  return { id, title: `Call ${id}`, createdAt: 100, updatedAt: 200, messages, ...changes };
}

function storeLegacy(value: unknown): string {
  const text = typeof value === "string" ? value : JSON.stringify(value);
  localStorage.setItem(LEGACY_CHAT_HISTORY_KEY, text);
  return text;
}

const flag = () => localStorage.getItem(CHAT_HISTORY_IMPORTED_KEY);
const list = () => localStorage.getItem(LEGACY_CHAT_HISTORY_KEY);
const backup = () => localStorage.getItem(LEGACY_CHAT_HISTORY_BACKUP_KEY);

describe("migrateChatHistory", () => {
  it("imports the legacy conversations with their valid messages, then marks the import done", async () => {
    storeLegacy([
      legacy("conv_1", [
        { id: "m1", role: "user", content: "Hi", timestamp: 150, attachedFiles: [{ id: "f" }] },
        { id: "m2", role: "assistant", content: 42, timestamp: 160 },
        { role: "user", content: "no id" },
        { id: "m3", role: "assistant", content: "Hello" },
      ]),
    ]);
    const before = Date.now();

    await expect(migrateChatHistory()).resolves.toEqual({ success: true, migratedCount: 1 });
    const stored = await getConversation("conv_1");
    expect(stored?.messages.map(({ id, attachedFiles }) => [id, attachedFiles])).toEqual([
      ["m1", [{ id: "f" }]],
      ["m3", undefined],
    ]);
    // A message without a time is stamped with the time of the import.
    expect(stored?.messages[1]?.timestamp).toBeGreaterThanOrEqual(before);
    expect(stored?.createdAt).toBe(100);
    expect([flag(), list(), backup()]).toEqual(["true", null, null]);
    expect(logged("warn")).toEqual([
      "Skipping invalid message in conversation conv_1:",
      "Skipping invalid message in conversation conv_1:",
    ]);
    expect(logged("log")).toEqual(["Successfully migrated 1 conversations"]);
  });

  it("does nothing once the import is marked done", async () => {
    localStorage.setItem(CHAT_HISTORY_IMPORTED_KEY, "true");
    const text = storeLegacy([legacy("conv_1")]);
    await expect(migrateChatHistory()).resolves.toEqual({ success: true, migratedCount: 0 });
    expect(list()).toBe(text);
    expect(host().calls).toEqual([]);
  });

  it.each([
    ["no list", undefined],
    ["an empty list", "[]"],
    ["a value that is no list", '{"id":"conv_1"}'],
  ])("succeeds with nothing imported for %s", async (_case, text) => {
    if (text !== undefined) storeLegacy(text);
    await expect(migrateChatHistory()).resolves.toEqual({ success: true, migratedCount: 0 });
    expect(flag()).toBe("true");
    expect(host().calls).toEqual([]);
  });

  it("counts entries without an id or title as failed and removes the list", async () => {
    storeLegacy("[1,2]");
    await expect(migrateChatHistory()).resolves.toEqual({
      success: false,
      migratedCount: 0,
      error: "2 conversations failed to migrate",
    });
    expect([flag(), list(), backup()]).toEqual(["true", null, null]);
    expect(logged("warn")).toEqual([
      "Skipping invalid conversation:",
      "Skipping invalid conversation:",
      "Migrated 0/2 conversations (2 failed)",
    ]);
  });

  it("keeps unparsable text in place and marks the import done", async () => {
    const text = storeLegacy("[{broken");
    await expect(migrateChatHistory()).resolves.toEqual({
      success: false,
      migratedCount: 0,
      error: "Failed to parse localStorage data",
    });
    expect([flag(), list()]).toEqual(["true", text]);
  });

  it("skips conversations already stored without counting them", async () => {
    storeLegacy([legacy("ai_employee"), legacy("conv_1"), null]);
    await expect(migrateChatHistory()).resolves.toEqual({
      success: true,
      migratedCount: 1,
      error: "1 conversations failed to migrate",
    });
    expect(logged("log")).toContain("Conversation ai_employee already exists, skipping");
    expect(logged("warn")).toContain("Migrated 1/3 conversations (1 failed)");
  });

  it("keeps the legacy text under the backup key when the database refused a conversation", async () => {
    const text = storeLegacy([
      legacy("conv_1", [{ id: "m1", role: "user", content: "kept" }]),
      legacy("conv_2", [
        { id: "m2", role: "user", content: "stored before the refusal" },
        { id: "m3", role: "tool", content: "refused by the table" },
      ]),
    ]);
    await expect(migrateChatHistory()).resolves.toEqual({
      success: true,
      migratedCount: 1,
      error: "1 conversations failed to migrate",
    });
    await expect(getConversation("conv_2")).resolves.toBeNull();
    expect(host().sql.database.prepare("SELECT id FROM messages ORDER BY id").all()).toEqual([{ id: "m1" }]);
    expect([flag(), list(), backup()]).toEqual(["true", null, text]);
    expect(logged("error")).toContain("Failed to migrate conversation conv_2:");
  });

  it("leaves everything for the next start when the database does not open", async () => {
    vi.resetModules();
    const { migrateChatHistory: migrateWithFreshHandle } = await import("@/data/chatHistoryImport");
    host().fail("plugin:sql|load", "unable to open database file");
    const text = storeLegacy([legacy("conv_1")]);

    await expect(migrateWithFreshHandle()).resolves.toEqual({
      success: false,
      migratedCount: 0,
      error: "Failed to initialize database: unable to open database file",
    });
    expect([flag(), list()]).toEqual([null, text]);
    expect(logged("error")).toEqual(["Migration failed:"]);
  });
});
