import { Database } from "@/platform/sql";

/** The one database of the program; start-up registers it with the host's SQL bridge and migrates it. */
export const DATABASE_URL = "sqlite:Talvero.db";

let database: Database | null = null;

/**
 * The window's handle on the program's database, loaded on first use. A failed load is not kept, so the
 * next call tries again; two first calls that overlap both load and get handles on the same database.
 */
export async function getDatabase(): Promise<Database> {
  if (database) return database;
  try {
    database = await Database.load(DATABASE_URL);
    return database;
  } catch (cause) {
    throw new Error(`Failed to initialize database: ${messageOf(cause)}`, { cause });
  }
}

/** The text of a failure, whether it came as an Error or, as host commands reject, as plain text. */
export function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
