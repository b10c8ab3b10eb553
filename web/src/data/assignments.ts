import type { SqlValue } from "@/platform/sql";

export interface Assignments {
  /** "a = ?, b = ?" */
  clause: string;
  values: SqlValue[];
}

/**
 * The SET clause of an update: one "column = ?" for each listed column whose change is present and not
 * undefined, in the list's order, with the encoded value bound. Column names come from the fixed list only,
 * never from the keys of the change set. Null when no listed column changes.
 */
export function assignmentsOf<Column extends string>(
  columns: readonly Column[],
  changes: Partial<Record<Column, unknown>>,
  encode: (column: Column, value: unknown) => SqlValue = (_column, value) => value as SqlValue,
): Assignments | null {
  const taken = columns.filter((column) => changes[column] !== undefined);
  if (taken.length === 0) return null;
  return {
    clause: taken.map((column) => `${column} = ?`).join(", "),
    values: taken.map((column) => encode(column, changes[column])),
  };
}
