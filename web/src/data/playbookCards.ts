import { assignmentsOf } from "@/data/assignments";
import { getDatabase } from "@/data/database";
import { makeId } from "@/data/ids";
import { readJsonList } from "@/data/jsonList";
import { logged } from "@/data/logged";
import type { Database, SqlValue } from "@/platform/sql";

/** The columns that every playbook card has besides its own content. */
export interface CardBase {
  id: string;
  is_enabled: boolean;
  /** Null for a card that applies to every product. */
  product_id: string | null;
  sort_order: number;
  created_at: number;
  updated_at: number;
}

/** One kind of playbook card and the table that holds it. */
export interface CardKind {
  table: "playbook_objections" | "playbook_competitors";
  idPrefix: string;
  /** "objection", as the texts name one card. */
  noun: string;
  /** The content columns in the order an update writes them. */
  content: readonly string[];
  /** The content column that holds a JSON list of texts. */
  list: string;
}

type Row = Record<string, unknown> & { id: string; is_enabled: number };

const PLAYBOOK_ORDER = "ORDER BY sort_order ASC, created_at ASC";
const SHARED_CHANGEABLE = ["is_enabled", "product_id", "sort_order"] as const;

/**
 * The operations on one kind of card. `Card` is the record the callers get, `NewCard` what they create
 * one from, `Changes` what they may change.
 */
export function cardStore<Card extends CardBase, NewCard, Changes>(kind: CardKind) {
  const { table, noun } = kind;
  const Noun = noun.charAt(0).toUpperCase() + noun.slice(1);
  const changeable = [...kind.content, ...SHARED_CHANGEABLE];
  const notFound = (id: string) => new Error(`${Noun} not found: ${id}`);

  const toCard = (row: Row): Card =>
    ({
      ...row,
      [kind.list]: readJsonList(row[kind.list]),
      is_enabled: row.is_enabled === 1,
    }) as unknown as Card;

  const encode = (column: string, value: unknown): SqlValue => {
    if (column === kind.list) return JSON.stringify(value ?? []);
    if (column === "is_enabled") return value ? 1 : 0;
    // An absent text goes in as NULL, which the table refuses.
    return (value ?? null) as SqlValue;
  };

  /** Logs a failure of the work under `context`; a database that cannot be loaded is passed on unlogged. */
  async function query<T>(context: string, work: (database: Database) => Promise<T>): Promise<T> {
    const database = await getDatabase();
    return logged(context, () => work(database));
  }

  async function get(id: string): Promise<Card | null> {
    if (!id) return null;
    return query(`Failed to get ${noun} ${id}:`, async (database) => {
      const [row] = await database.select<Row>(`SELECT * FROM ${table} WHERE id = ?`, [id]);
      return row ? toCard(row) : null;
    });
  }

  return {
    /**
     * The enabled cards in playbook order; with a product (null included) only that product's cards and
     * those for every product.
     */
    getEnabled: (productId?: string | null): Promise<Card[]> =>
      query(`Failed to load enabled ${noun}s:`, async (database) => {
        const rows =
          productId === undefined
            ? await database.select<Row>(`SELECT * FROM ${table} WHERE is_enabled = 1 ${PLAYBOOK_ORDER}`)
            : await database.select<Row>(
                `SELECT * FROM ${table} WHERE is_enabled = 1 AND (product_id = ? OR product_id IS NULL)
                 ${PLAYBOOK_ORDER}`,
                [productId],
              );
        return rows.map(toCard);
      }),

    getAll: (): Promise<Card[]> =>
      query(`Failed to get all ${noun}s:`, async (database) => {
        const rows = await database.select<Row>(`SELECT * FROM ${table} ${PLAYBOOK_ORDER}`);
        return rows.map(toCard);
      }),

    get,

    /** Stores an enabled card at the end of the playbook, over every product. */
    create: async (card: NewCard): Promise<Card> => {
      const id = makeId(kind.idPrefix, 5);
      const database = await getDatabase();
      const [last] = await database.select<{ last: number | null }>(
        `SELECT MAX(sort_order) AS last FROM ${table}`,
      );
      const sortOrder = (last?.last ?? -1) + 1;
      const fields = card as Record<string, unknown>;
      return logged(`Failed to create ${noun}:`, async () => {
        await database.execute(
          `INSERT INTO ${table} (id, ${kind.content.join(", ")}, is_enabled, product_id, sort_order)
           VALUES (?, ${kind.content.map(() => "?").join(", ")}, 1, ?, ?)`,
          [
            id,
            ...kind.content.map((column) => encode(column, fields[column])),
            fields.product_id ?? null,
            sortOrder,
          ] as SqlValue[],
        );
        const created = await get(id);
        if (!created) throw new Error(`Failed to retrieve ${noun} after creation`);
        return created;
      });
    },

    /** Writes the given fields; none answers the card unchanged. */
    update: async (id: string, changes: Changes): Promise<Card> => {
      if (!id) throw new Error(`${Noun} id is required`);
      return query(`Failed to update ${noun} ${id}:`, async (database) => {
        const assignments = assignmentsOf(changeable, changes as Partial<Record<string, unknown>>, encode);
        if (!assignments) {
          const stored = await get(id);
          if (!stored) throw notFound(id);
          return stored;
        }
        const { rowsAffected } = await database.execute(
          `UPDATE ${table} SET ${assignments.clause} WHERE id = ?`,
          [...assignments.values, id],
        );
        if (rowsAffected === 0) throw notFound(id);
        const updated = await get(id);
        if (!updated) throw new Error(`Failed to retrieve ${noun} after update`);
        return updated;
      });
    },

    /** Switches a card on or off; an unknown id changes nothing. */
    toggle: (id: string, enabled: boolean): Promise<void> =>
      query(`Failed to toggle ${noun} ${id}:`, async (database) => {
        await database.execute(`UPDATE ${table} SET is_enabled = ? WHERE id = ?`, [enabled ? 1 : 0, id]);
      }),

    /** Deletes a card; true when it existed. */
    remove: async (id: string): Promise<boolean> => {
      if (!id) return false;
      return query(`Failed to delete ${noun} ${id}:`, async (database) => {
        const { rowsAffected } = await database.execute(`DELETE FROM ${table} WHERE id = ?`, [id]);
        return rowsAffected > 0;
      });
    },
  };
}
