import { insertHeader, insertMessage, type StoredMessage } from "@/data/conversationRows";
import { getConversation } from "@/data/conversationStore";
import { getDatabase, messageOf } from "@/data/database";
import { SafeStorage } from "@/core/safeStorage";

/** The conversations that earlier versions kept in local storage, as a JSON array. */
export const LEGACY_CHAT_HISTORY_KEY = "chat_history";
export const CHAT_HISTORY_IMPORTED_KEY = "chat_history_migrated_to_sqlite";
/** The legacy text, kept when conversations of it could not be stored, so that nothing is lost. */
export const LEGACY_CHAT_HISTORY_BACKUP_KEY = "chat_history_backup";

export interface ChatHistoryImportResult {
  success: boolean;
  migratedCount: number;
  error?: string;
}

type Outcome = "imported" | "present" | "invalid" | "refused";

interface LegacyConversation {
  id?: string;
  title?: string;
  createdAt?: number;
  updatedAt?: number;
  messages?: unknown;
}

/**
 * Moves the legacy conversations into the database, once per local storage. Conversations already stored
 * are left alone. When the database does not open, nothing is marked done, so the next start tries again.
 */
export async function migrateChatHistory(): Promise<ChatHistoryImportResult> {
  if (SafeStorage.getItem(CHAT_HISTORY_IMPORTED_KEY) === "true") return { success: true, migratedCount: 0 };
  try {
    const result = await importLegacyList();
    SafeStorage.setItem(CHAT_HISTORY_IMPORTED_KEY, "true");
    return result;
  } catch (failure) {
    console.error("Migration failed:", failure);
    return { success: false, migratedCount: 0, error: messageOf(failure) };
  }
}

async function importLegacyList(): Promise<ChatHistoryImportResult> {
  const text = SafeStorage.getItem(LEGACY_CHAT_HISTORY_KEY);
  if (!text) return { success: true, migratedCount: 0 };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (failure) {
    console.error("Failed to parse localStorage chat history:", failure);
    return { success: false, migratedCount: 0, error: "Failed to parse localStorage data" };
  }
  const entries: unknown[] = Array.isArray(parsed) ? parsed : [];
  if (entries.length === 0) return { success: true, migratedCount: 0 };

  const outcomes: Outcome[] = [];
  for (const entry of entries) outcomes.push(await importConversation(entry));
  const count = (outcome: Outcome) => outcomes.filter((each) => each === outcome).length;
  const imported = count("imported");
  const failed = count("invalid") + count("refused");

  if (count("refused") > 0) SafeStorage.setItem(LEGACY_CHAT_HISTORY_BACKUP_KEY, text);
  SafeStorage.removeItem(LEGACY_CHAT_HISTORY_KEY);
  if (failed > 0) console.warn(`Migrated ${imported}/${entries.length} conversations (${failed} failed)`);
  else console.log(`Successfully migrated ${imported} conversations`);

  const result: ChatHistoryImportResult = { success: imported > 0 || failed === 0, migratedCount: imported };
  if (failed > 0) result.error = `${failed} conversations failed to migrate`;
  return result;
}

/** Stores one legacy conversation, all or nothing. Throws only when the database cannot be used at all. */
async function importConversation(entry: unknown): Promise<Outcome> {
  const legacy = (entry ?? {}) as LegacyConversation;
  if (!legacy.id || !legacy.title) {
    console.warn("Skipping invalid conversation:", entry);
    return "invalid";
  }
  const { id } = legacy;
  if (await getConversation(id)) {
    console.log(`Conversation ${id} already exists, skipping`);
    return "present";
  }
  const now = Date.now();
  try {
    const database = await getDatabase();
    await database.batch([
      insertHeader(id, legacy.title, legacy.createdAt || now, legacy.updatedAt || now),
      ...legacyMessages(legacy).map((message) =>
        insertMessage(id, { ...message, timestamp: message.timestamp || now }),
      ),
    ]);
    return "imported";
  } catch (failure) {
    console.error(`Failed to migrate conversation ${id}:`, failure);
    return "refused";
  }
}

/** The messages with an id, a role and a text content; the table itself judges the role. */
function legacyMessages(legacy: LegacyConversation): StoredMessage[] {
  const messages: unknown[] = Array.isArray(legacy.messages) ? legacy.messages : [];
  return messages.filter((message): message is StoredMessage => {
    const candidate = (message ?? {}) as Partial<StoredMessage>;
    if (candidate.id && candidate.role && typeof candidate.content === "string") return true;
    console.warn(`Skipping invalid message in conversation ${legacy.id}:`, message);
    return false;
  });
}
