import { describe, expect, it } from "vitest";

import { Database } from "@/platform/sql";
import { DATABASE_URL } from "@test/fakeSqlBridge";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();

describe("Database", () => {
  it("sends each call as the bridge command with the database URL, and reads the bridge's answers", async () => {
    const database = await Database.load(DATABASE_URL);
    await expect(
      database.execute("INSERT INTO system_prompts (name, prompt) VALUES (?, ?)", ["Coach", "Be brief"]),
    ).resolves.toEqual({ rowsAffected: 1, lastInsertId: 1 });
    await expect(database.select("SELECT name, id FROM system_prompts")).resolves.toEqual([
      { name: "Coach", id: 1 },
    ]);
    await expect(database.close()).resolves.toBeNull();
    expect(host().calls.map(({ cmd, args }) => [cmd, args.db])).toEqual([
      ["plugin:sql|load", DATABASE_URL],
      ["plugin:sql|execute", DATABASE_URL],
      ["plugin:sql|select", DATABASE_URL],
      ["plugin:sql|close", DATABASE_URL],
    ]);
  });

  it("runs a batch as one transaction and rejects with SQLite's own text", async () => {
    const database = await Database.load(DATABASE_URL);
    const insert = { query: "INSERT INTO system_prompts (name, prompt) VALUES ('a', 'p')" };
    await expect(database.batch([insert, insert])).resolves.toEqual([
      { rowsAffected: 1, lastInsertId: 1 },
      { rowsAffected: 1, lastInsertId: 2 },
    ]);
    await expect(
      database.batch([insert, { query: "INSERT INTO system_prompts (name) VALUES (?)", values: ["b"] }]),
    ).rejects.toBe("NOT NULL constraint failed: system_prompts.prompt");
    await expect(database.select("SELECT count(*) AS n FROM system_prompts")).resolves.toEqual([{ n: 2 }]);
  });

  it("fails to load a URL the host did not register", async () => {
    await expect(Database.load("sqlite:Other.db")).rejects.toBe("Database URL not allowed: sqlite:Other.db");
  });
});
