import { assignmentsOf } from "@/data/assignments";
import { getDatabase } from "@/data/database";
import { makeId } from "@/data/ids";

export type KnowledgeSourceType = "url" | "file";

/** A web page or document that the assistant may read, described in one sentence for the model. */
export interface KnowledgeSource {
  id: string;
  title: string;
  description: string;
  source_type: KnowledgeSourceType;
  /** The URL, or the path of the file. */
  source_value: string;
  is_active: boolean;
  created_at: number;
  updated_at: number;
}

export type NewKnowledgeSource = Pick<
  KnowledgeSource,
  "title" | "description" | "source_type" | "source_value"
>;
export type KnowledgeSourceChanges = Partial<NewKnowledgeSource>;

/** What a source is linked to a product for; the callers of this version write "general". */
export type LinkPurpose = "pricing" | "competitor" | "technical" | "general";

type SourceRow = Omit<KnowledgeSource, "is_active"> & { is_active: number };

const CHANGEABLE = ["title", "description", "source_type", "source_value"] as const;

function toSource(row: SourceRow): KnowledgeSource {
  return { ...row, is_active: row.is_active === 1 };
}

async function readSource(id: string): Promise<KnowledgeSource | undefined> {
  const database = await getDatabase();
  const [row] = await database.select<SourceRow>("SELECT * FROM rag_sources WHERE id = ?", [id]);
  return row && toSource(row);
}

/** Every source, newest first. */
export async function getKnowledgeSources(): Promise<KnowledgeSource[]> {
  const database = await getDatabase();
  const rows = await database.select<SourceRow>("SELECT * FROM rag_sources ORDER BY created_at DESC");
  return rows.map(toSource);
}

/** Stores a new, active source; the table refuses a type other than "url" or "file". */
export async function addKnowledgeSource(source: NewKnowledgeSource): Promise<KnowledgeSource> {
  const id = makeId("rag", 7);
  const database = await getDatabase();
  await database.execute(
    "INSERT INTO rag_sources (id, title, description, source_type, source_value) VALUES (?, ?, ?, ?, ?)",
    [id, source.title, source.description, source.source_type, source.source_value],
  );
  const added = await readSource(id);
  if (!added) throw new Error(`Knowledge source not found: ${id}`);
  return added;
}

/** Writes the given fields (the switch is not one of them); no field answers the source unchanged. */
export async function updateKnowledgeSource(
  id: string,
  changes: KnowledgeSourceChanges,
): Promise<KnowledgeSource> {
  const assignments = assignmentsOf(CHANGEABLE, changes);
  if (assignments) {
    const database = await getDatabase();
    await database.execute(`UPDATE rag_sources SET ${assignments.clause} WHERE id = ?`, [
      ...assignments.values,
      id,
    ]);
  }
  const updated = await readSource(id);
  if (!updated) throw new Error(`Knowledge source not found: ${id}`);
  return updated;
}

/** Switches a source on or off; an unknown id changes nothing. */
export async function setKnowledgeSourceActive(id: string, active: boolean): Promise<void> {
  const database = await getDatabase();
  await database.execute("UPDATE rag_sources SET is_active = ? WHERE id = ?", [active ? 1 : 0, id]);
}

/** Deletes a source and its product links (not the file behind it); true when it existed. */
export async function deleteKnowledgeSource(id: string): Promise<boolean> {
  const database = await getDatabase();
  const { rowsAffected } = await database.execute("DELETE FROM rag_sources WHERE id = ?", [id]);
  return rowsAffected > 0;
}

/** Links a source to a product, at most once; both must exist. */
export async function linkSourceToProduct(
  productId: string,
  sourceId: string,
  purpose: LinkPurpose,
): Promise<void> {
  const database = await getDatabase();
  await database.execute(
    "INSERT INTO product_rag_links (product_id, rag_source_id, purpose, is_primary) VALUES (?, ?, ?, 0)",
    [productId, sourceId, purpose],
  );
}

/** The active sources linked to a product, in no particular order. */
export async function getProductSources(productId: string): Promise<KnowledgeSource[]> {
  const database = await getDatabase();
  const rows = await database.select<SourceRow>(
    `SELECT s.* FROM rag_sources s JOIN product_rag_links l ON l.rag_source_id = s.id
     WHERE l.product_id = ? AND s.is_active = 1`,
    [productId],
  );
  return rows.map(toSource);
}
