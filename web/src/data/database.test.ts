import { beforeEach, describe, expect, it, vi } from "vitest";

import { DATABASE_URL } from "@test/fakeSqlBridge";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();

// The handle is kept by the module, so each test starts from a module that has loaded nothing yet.
async function freshGetDatabase() {
  return (await import("@/data/database")).getDatabase;
}

beforeEach(() => {
  vi.resetModules();
});

describe("getDatabase", () => {
  it("loads the program's database once and hands out the same handle after", async () => {
    const getDatabase = await freshGetDatabase();
    const first = await getDatabase();
    expect(first.url).toBe(DATABASE_URL);
    await expect(getDatabase()).resolves.toBe(first);
    expect(host().callsOf("plugin:sql|load")).toEqual([
      { window: "main", cmd: "plugin:sql|load", args: { db: "sqlite:Talvero.db" } },
    ]);
  });

  it("names the cause of a failed load and tries again on the next call", async () => {
    const getDatabase = await freshGetDatabase();
    host().fail("plugin:sql|load", "unable to open database file");
    await expect(getDatabase()).rejects.toThrow(
      "Failed to initialize database: unable to open database file",
    );
    // Answering the command again lifts the failure; the bridge itself then serves it.
    host().answer("plugin:sql|load", null);
    await expect(getDatabase()).resolves.toMatchObject({ url: DATABASE_URL });
    expect(host().callsOf("plugin:sql|load")).toHaveLength(2);
  });

  it("loads twice for two overlapping first calls, both on the same database", async () => {
    const getDatabase = await freshGetDatabase();
    const [first, second] = await Promise.all([getDatabase(), getDatabase()]);
    expect(host().callsOf("plugin:sql|load")).toHaveLength(2);
    await first.execute("INSERT INTO system_prompts (name, prompt) VALUES ('a', 'b')");
    await expect(second.select("SELECT name FROM system_prompts")).resolves.toEqual([{ name: "a" }]);
  });
});
