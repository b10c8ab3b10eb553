import { describe, expect, it } from "vitest";

import { DATABASE_URL, FakeSqlBridge } from "@test/fakeSqlBridge";

const db = DATABASE_URL;

function bridge() {
  const sql = new FakeSqlBridge();
  return {
    sql,
    run: (command: string, args: Record<string, unknown> = {}) => sql.handle(command, { db, ...args }),
  };
}

describe("FakeSqlBridge", () => {
  it("opens on the schema of all thirteen migrations, seeds included", () => {
    const { run } = bridge();
    const tables = run("select", {
      query:
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'memories_fts_%' ORDER BY name",
    });
    expect(tables).toEqual(
      [
        "business_info",
        "call_analytics",
        "call_sessions",
        "conversations",
        "integrations",
        "memories",
        "memories_fts",
        "messages",
        "playbook_competitors",
        "playbook_objections",
        "product_rag_links",
        "products",
        "rag_sources",
        "sqlite_sequence",
        "system_prompts",
      ].map((name) => ({ name })),
    );
    expect(run("select", { query: "SELECT id FROM integrations ORDER BY rowid" })).toHaveLength(5);
    expect(
      run("select", { query: "SELECT title FROM conversations WHERE id = ?", values: ["ai_employee"] }),
    ).toEqual([{ title: "AI Employee" }]);
  });

  it("answers execute with rows affected and the last insert id, and select with rows keyed by column", () => {
    const { run } = bridge();
    expect(
      run("execute", {
        query: "INSERT INTO system_prompts (name, prompt) VALUES (?, ?)",
        values: ["Coach", "Be brief"],
      }),
    ).toEqual({
      rowsAffected: 1,
      lastInsertId: 1,
    });
    expect(
      run("execute", { query: "UPDATE system_prompts SET name = ? WHERE id = ?", values: ["None", 99] }),
    ).toEqual({
      rowsAffected: 0,
      lastInsertId: 1,
    });
    expect(
      run("select", {
        query: "SELECT ? AS text, ? AS number, 1.5 AS real, NULL AS empty, x'00ff' AS bytes",
        values: ["é", 7],
      }),
    ).toEqual([{ text: "é", number: 7, real: 1.5, empty: null, bytes: [0, 255] }]);
  });

  it.each([
    ["a flag bound as a boolean", { query: "SELECT ?", values: [true] }, "Value 1 is of type boolean"],
    ["an object bound as a value", { query: "SELECT ?", values: [{}] }, "Value 1 is of type object"],
    ["two statements in one query", { query: "SELECT 1; SELECT 2" }, "more than one statement"],
    ["too few values", { query: "SELECT ?, ?", values: [1] }, "Too few parameter values"],
    ["SQLite's own error", { query: "SELECT * FROM nowhere" }, "no such table: nowhere"],
    ["a query that is no text", { query: 5 }, "query must be a text"],
  ])("refuses %s", (_case, args, message) => {
    const { run } = bridge();
    expect(() => run("select", args)).toThrow(message);
  });

  it("enforces foreign keys with their cascades", () => {
    const { run } = bridge();
    expect(() =>
      run("execute", {
        query:
          "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m', 'missing', 'user', 'hi', 1)",
      }),
    ).toThrow("FOREIGN KEY constraint failed");
    run("execute", {
      query:
        "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES ('m', 'ai_employee', 'user', 'hi', 1)",
    });
    run("execute", { query: "DELETE FROM conversations WHERE id = 'ai_employee'" });
    expect(run("select", { query: "SELECT count(*) AS n FROM messages" })).toEqual([{ n: 0 }]);
  });

  it("runs a batch in one transaction: all of it, or none of it on the first failure", () => {
    const { run } = bridge();
    const insert = (name: string) => ({
      query: "INSERT INTO system_prompts (name, prompt) VALUES (?, 'p')",
      values: [name],
    });
    expect(run("batch", { statements: [insert("a"), insert("b")] })).toEqual([
      { rowsAffected: 1, lastInsertId: 1 },
      { rowsAffected: 1, lastInsertId: 2 },
    ]);
    expect(() =>
      run("batch", { statements: [insert("c"), { query: "INSERT INTO nowhere VALUES (1)" }] }),
    ).toThrow("no such table: nowhere");
    expect(run("select", { query: "SELECT name FROM system_prompts ORDER BY id" })).toEqual([
      { name: "a" },
      { name: "b" },
    ]);
  });

  it("opens only the registered database and refuses queries while it is closed", () => {
    const { sql, run } = bridge();
    expect(() => sql.handle("load", { db: "sqlite:../../elsewhere.db" })).toThrow(
      "Database URL not allowed: sqlite:../../elsewhere.db",
    );
    expect(run("close")).toBeNull();
    expect(() => run("select", { query: "SELECT 1" })).toThrow(`Database ${db} is not loaded`);
    expect(run("load")).toBe(db);
    expect(run("select", { query: "SELECT count(*) AS n FROM conversations" })).toEqual([{ n: 1 }]);
  });
});
