import { getDatabase } from "@/data/database";
import { logged } from "@/data/logged";

/** What a connection records about the account it was made with. */
export type IntegrationMetadata = Record<string, unknown>;

/** An outside CRM or e-mail service the user may connect; the rows are seeded, never added. */
export interface Integration {
  id: string;
  display_name: string;
  is_connected: number;
  isConnected: boolean;
  metadata: IntegrationMetadata | null;
  /** The name the token is kept under in the keychain, never the token. */
  keychain_key: string | null;
  connected_at: number | null;
  last_synced_at: number | null;
  created_at: number;
  updated_at: number;
}

type IntegrationRow = Omit<Integration, "isConnected" | "metadata"> & { metadata: string | null };

function readMetadata(row: IntegrationRow): IntegrationMetadata | null {
  if (row.metadata === null) return null;
  try {
    const parsed: unknown = JSON.parse(row.metadata);
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as IntegrationMetadata)
      : null;
  } catch {
    console.error(`Failed to parse metadata for integration ${row.id}`);
    return null;
  }
}

function toIntegration(row: IntegrationRow): Integration {
  return { ...row, isConnected: row.is_connected === 1, metadata: readMetadata(row) };
}

/** Every integration, by name. */
export function getIntegrations(): Promise<Integration[]> {
  return logged("Failed to get integrations:", async () => {
    const database = await getDatabase();
    const rows = await database.select<IntegrationRow>(
      "SELECT * FROM integrations ORDER BY display_name ASC",
    );
    return rows.map(toIntegration);
  });
}

/** The integration, or null. */
export function getIntegration(id: string): Promise<Integration | null> {
  return logged(`Failed to get integration ${id}:`, async () => {
    const database = await getDatabase();
    const [row] = await database.select<IntegrationRow>("SELECT * FROM integrations WHERE id = ?", [id]);
    return row ? toIntegration(row) : null;
  });
}

/** Marks the integration connected with the account's metadata and the keychain name of its token. */
export function connectIntegration(
  id: string,
  metadata: IntegrationMetadata,
  keychainKey: string,
): Promise<Integration> {
  return logged(`Failed to connect integration ${id}:`, async () => {
    const database = await getDatabase();
    await database.execute(
      "UPDATE integrations SET is_connected = 1, metadata = ?, keychain_key = ?, connected_at = ? WHERE id = ?",
      [JSON.stringify(metadata), keychainKey, Date.now(), id],
    );
    const connected = await getIntegration(id);
    if (!connected) throw new Error(`Integration not found after connect: ${id}`);
    return connected;
  });
}

/** Marks the integration disconnected and forgets its account, token name and times. */
export function disconnectIntegration(id: string): Promise<void> {
  return logged(`Failed to disconnect integration ${id}:`, async () => {
    const database = await getDatabase();
    await database.execute(
      `UPDATE integrations SET is_connected = 0, metadata = NULL, keychain_key = NULL, connected_at = NULL,
       last_synced_at = NULL WHERE id = ?`,
      [id],
    );
  });
}

export function markIntegrationSynced(id: string): Promise<void> {
  return logged(`Failed to mark integration ${id} as synced:`, async () => {
    const database = await getDatabase();
    await database.execute("UPDATE integrations SET last_synced_at = ? WHERE id = ?", [Date.now(), id]);
  });
}
