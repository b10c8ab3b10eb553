import { cutToUtf16Length } from "@/data/cutText";
import { getDatabase } from "@/data/database";
import { ftsQueryOf } from "@/data/ftsQuery";
import { makeId } from "@/data/ids";
import { readJsonList } from "@/data/jsonList";

/** One fact drawn from a conversation turn. */
export interface Memory {
  id: string;
  /** At most 200 UTF-16 code units. */
  content: string;
  source_conversation_id: string;
  tags: string[];
  /** 1 low, 2 medium, 3 high. */
  importance: number;
  /** Milliseconds, always a whole second (the column's default). */
  created_at: number;
}

export type NewMemory = Omit<Memory, "id" | "created_at">;

type MemoryRow = Omit<Memory, "tags"> & { tags: string };

const MAX_CONTENT_UNITS = 200;
const COLUMNS = "m.id, m.content, m.source_conversation_id, m.tags, m.importance, m.created_at";
const ORDER = "ORDER BY m.importance DESC, m.created_at DESC LIMIT ?";

function toMemory(row: MemoryRow): Memory {
  return { ...row, tags: readJsonList(row.tags) };
}

// The saves of this page begun so far, and those still running: a look at the table taken ahead of a search
// holds only while no save overlaps it.
let savesBegun = 0;
let savesRunning = 0;

/** Stores a fact, cut to 200 code units; the table's trigger adds it to the full-text index. */
export async function saveMemory(memory: NewMemory): Promise<Memory> {
  savesBegun += 1;
  savesRunning += 1;
  try {
    return await insertMemory(memory);
  } finally {
    savesRunning -= 1;
  }
}

async function insertMemory(memory: NewMemory): Promise<Memory> {
  const id = makeId("mem", 7);
  const database = await getDatabase();
  await database.execute(
    "INSERT INTO memories (id, content, source_conversation_id, tags, importance) VALUES (?, ?, ?, ?, ?)",
    [
      id,
      cutToUtf16Length(memory.content, MAX_CONTENT_UNITS),
      memory.source_conversation_id,
      JSON.stringify(memory.tags),
      memory.importance,
    ],
  );
  const [row] = await database.select<MemoryRow>(`SELECT ${COLUMNS} FROM memories m WHERE m.id = ?`, [id]);
  if (!row) throw new Error("Failed to retrieve memory after creation");
  return toMemory(row);
}

/** Whether a search would still find nothing, as far as a look at the table taken ahead of it tells. */
export type NoMemoriesYet = () => Promise<boolean>;

/**
 * Looks at the table now for a search that comes later, such as a call's turn while its words are transcribed.
 * The answer is true only when the table was empty and no save of this page ran during the look or began
 * since: the search could then find nothing. A failed look answers false.
 */
export function lookAheadForMemories(): NoMemoriesYet {
  const begun = savesBegun;
  const quiet = savesRunning === 0;
  const empty = (async () => {
    const database = await getDatabase();
    const [row] = await database.select<{ stored: number }>(
      "SELECT EXISTS (SELECT 1 FROM memories) AS stored",
    );
    return row?.stored === 0;
  })().catch(() => false);
  return async () => quiet && (await empty) && savesBegun === begun;
}

/**
 * The most important, then newest, memories that match the words of `query` (keywords joined by " OR "
 * match any of them); when the full-text index cannot answer, those that contain the whole query.
 */
export async function searchMemories(query: string, limit = 5): Promise<Memory[]> {
  const trimmed = query.trim();
  if (trimmed === "") return [];
  const database = await getDatabase();
  let rows: MemoryRow[];
  try {
    rows = await database.select<MemoryRow>(
      `SELECT ${COLUMNS} FROM memories m JOIN memories_fts ON memories_fts.rowid = m.rowid
       WHERE memories_fts MATCH ? ${ORDER}`,
      [ftsQueryOf(trimmed), limit],
    );
  } catch {
    const pattern = `%${trimmed.replace(/[\\%_]/g, "\\$&")}%`;
    rows = await database.select<MemoryRow>(
      `SELECT ${COLUMNS} FROM memories m
       WHERE m.content LIKE ? ESCAPE '\\' OR m.tags LIKE ? ESCAPE '\\' ${ORDER}`,
      [pattern, pattern, limit],
    );
  }
  return rows.map(toMemory);
}
