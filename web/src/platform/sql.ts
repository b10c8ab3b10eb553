import { invoke } from "@/platform/invoke";

/** What a statement can bind: flags go in as 1 or 0, lists and records as their JSON text. */
export type SqlValue = string | number | null;

export interface SqlStatement {
  query: string;
  values?: SqlValue[];
}

export interface QueryResult {
  /** Rows the statement itself changed; rows that its triggers or cascades changed are not counted. */
  rowsAffected: number;
  /** The connection's last inserted rowid, read on the connection that ran the statement. */
  lastInsertId: number;
}

/**
 * A database of the host's SQL bridge, by its URL. Every call rejects with the bridge's error text (for a
 * failing statement SQLite's own message), a plain string as every host command rejects.
 */
export class Database {
  readonly url: string;

  private constructor(url: string) {
    this.url = url;
  }

  /** Opens the database (the host migrates it first), or finds it open. Only registered URLs open. */
  static async load(url: string): Promise<Database> {
    return new Database(await invoke<string>("plugin:sql|load", { db: url }));
  }

  execute(query: string, values: SqlValue[] = []): Promise<QueryResult> {
    return invoke<QueryResult>("plugin:sql|execute", { db: this.url, query, values });
  }

  /** The rows keyed by column name: INTEGER and REAL as numbers, TEXT as strings, NULL as null. */
  select<Row>(query: string, values: SqlValue[] = []): Promise<Row[]> {
    return invoke<Row[]>("plugin:sql|select", { db: this.url, query, values });
  }

  /**
   * Runs the statements in one transaction, so another window never sees part of them and a failure
   * leaves nothing behind: either every statement's result, or a rejection with the first failure.
   */
  batch(statements: SqlStatement[]): Promise<QueryResult[]> {
    return invoke<QueryResult[]>("plugin:sql|batch", {
      db: this.url,
      statements: statements.map(({ query, values = [] }) => ({ query, values })),
    });
  }

  close(): Promise<void> {
    return invoke<void>("plugin:sql|close", { db: this.url });
  }
}
