import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

import Database from "better-sqlite3";

/** The one database the program registers at start; the bridge refuses every other URL. */
export const DATABASE_URL = "sqlite:Talvero.db";

const MIGRATIONS_DIR = join(import.meta.dirname, "..", "..", "db", "migrations");

type BindValue = string | number | null;

interface Statement {
  query: string;
  values?: unknown;
}

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** The migration scripts in version order, as the host embeds them. */
export function migrationScripts(): string[] {
  return readdirSync(MIGRATIONS_DIR)
    .filter((name) => name.endsWith(".sql"))
    .sort()
    .map((name) => readFileSync(join(MIGRATIONS_DIR, name), "utf8"));
}

/**
 * The host's SQL bridge on better-sqlite3: the real migrations, positional "?" values, answers in the host's
 * shapes and SQLite's own error messages. The database is in memory; `close` only unloads it, as closing the
 * host's connection leaves the file behind.
 */
export class FakeSqlBridge {
  readonly database = new Database(":memory:");
  private loaded = true;

  constructor() {
    // The host switches these on per connection, outside any transaction, before migrating.
    this.database.pragma("foreign_keys = ON");
    for (const script of migrationScripts()) this.database.transaction(() => this.database.exec(script))();
  }

  /** Runs one `plugin:sql|…` command with its arguments; throws an Error with the host's error text. */
  handle(command: string, args: Record<string, unknown>): unknown {
    const url = String(args.db);
    if (url !== DATABASE_URL) throw new Error(`Database URL not allowed: ${url}`);
    switch (command) {
      case "load":
        this.loaded = true;
        return url;
      case "close":
        this.loaded = false;
        return null;
      case "execute":
        return this.execute(this.connection(url), statementOf(command, args));
      case "select":
        return this.select(this.connection(url), statementOf(command, args));
      case "batch":
        return this.batch(this.connection(url), args);
      default:
        throw new Error(`Command plugin:sql|${command} not found`);
    }
  }

  private connection(url: string): Database.Database {
    if (!this.loaded) throw new Error(`Database ${url} is not loaded`);
    return this.database;
  }

  private execute(database: Database.Database, statement: Statement): ExecuteResult {
    const result = database.prepare(statement.query).run(...bindValues(statement.values));
    return { rowsAffected: result.changes, lastInsertId: Number(result.lastInsertRowid) };
  }

  private select(database: Database.Database, statement: Statement): Record<string, unknown>[] {
    const prepared = database.prepare(statement.query);
    const values = bindValues(statement.values);
    if (!prepared.reader) {
      prepared.run(...values);
      return [];
    }
    return (prepared.all(...values) as Record<string, unknown>[]).map(toJsonRow);
  }

  private batch(database: Database.Database, args: Record<string, unknown>): ExecuteResult[] {
    if (!Array.isArray(args.statements)) {
      throw new Error("invalid args for command `batch`: statements must be an array");
    }
    const statements = (args.statements as Record<string, unknown>[]).map((each) =>
      statementOf("batch", each),
    );
    return database.transaction(() => statements.map((statement) => this.execute(database, statement)))();
  }
}

function statementOf(command: string, args: Record<string, unknown>): Statement {
  if (typeof args.query !== "string")
    throw new Error(`invalid args for command \`${command}\`: query must be a text`);
  return { query: args.query, values: args.values };
}

function bindValues(values: unknown): BindValue[] {
  if (values === undefined || values === null) return [];
  if (!Array.isArray(values)) throw new Error("invalid args: values must be an array");
  return values.map((value: unknown, index) => {
    if (value === null || typeof value === "string" || typeof value === "number") return value;
    throw new Error(
      `Value ${index + 1} is of type ${typeof value}; ` +
        "only texts, numbers and null can be bound (flags as 1 or 0, JSON as text)",
    );
  });
}

/** Rows as the host sends them: blobs as arrays of byte values, non-finite reals as null. */
function toJsonRow(row: Record<string, unknown>): Record<string, unknown> {
  const json: Record<string, unknown> = {};
  for (const [column, value] of Object.entries(row)) {
    if (Buffer.isBuffer(value)) json[column] = [...value];
    else if (typeof value === "number" && !Number.isFinite(value)) json[column] = null;
    else json[column] = value;
  }
  return json;
}
