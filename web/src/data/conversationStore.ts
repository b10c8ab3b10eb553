import { createMessageId } from "@/ai/chat/identifiers";
import {
  type Conversation,
  isValidMessage,
  type Message,
  requireValidConversation,
} from "@/data/conversation";
import {
  type ConversationRow,
  HEADER_COLUMNS,
  insertHeader,
  insertMessage,
  insertMessageWhileStored,
  MESSAGE_COLUMNS,
  type MessageRow,
  toConversation,
  toMessage,
} from "@/data/conversationRows";
import { getDatabase } from "@/data/database";
import { KeyedQueue } from "@/data/keyedQueue";
import { logged } from "@/data/logged";
import type { SqlStatement } from "@/platform/sql";

// The call assistant saves after every turn, so two saves of one conversation can overlap. Side by side,
// both would find no row and the second would fail on the header's primary key, losing its turn; so the
// writes to one conversation run one after the other, in the order they were asked for.
const writes = new KeyedQueue();

async function queuedWrite<T>(conversation: Conversation, write: () => Promise<T>): Promise<T> {
  requireValidConversation(conversation);
  return writes.run(conversation.id, write);
}

function isConversationId(id: unknown): id is string {
  if (typeof id === "string" && id !== "") return true;
  console.error("Invalid conversation id");
  return false;
}

function validMessageInserts(
  conversation: Conversation,
  operation: "creation" | "update" | "save",
  insert: (conversationId: string, message: Message) => SqlStatement = insertMessage,
): SqlStatement[] {
  return conversation.messages
    .filter((message) => {
      if (isValidMessage(message)) return true;
      console.warn(`Skipping invalid message in conversation ${operation}`);
      return false;
    })
    .map((message) => insert(conversation.id, message));
}

/** Stores a new conversation with its valid messages, all or nothing. */
export function createConversation(conversation: Conversation): Promise<Conversation> {
  return queuedWrite(conversation, () => create(conversation));
}

function create(conversation: Conversation): Promise<Conversation> {
  const now = Date.now();
  return logged("Failed to create conversation:", async () => {
    const database = await getDatabase();
    await database.batch([
      insertHeader(
        conversation.id,
        conversation.title,
        conversation.createdAt || now,
        conversation.updatedAt || now,
      ),
      ...validMessageInserts(conversation, "creation"),
    ]);
    return conversation;
  });
}

/** Every conversation with its messages, most recently updated first, in two statements. */
export function getAllConversations(): Promise<Conversation[]> {
  return logged("Failed to get all conversations:", async () => {
    const database = await getDatabase();
    const headers = await database.select<ConversationRow>(
      `SELECT ${HEADER_COLUMNS} FROM conversations ORDER BY updated_at DESC`,
    );
    if (headers.length === 0) return [];
    const placeholders = headers.map(() => "?").join(", ");
    const rows = await database.select<MessageRow>(
      `SELECT ${MESSAGE_COLUMNS} FROM messages WHERE conversation_id IN (${placeholders})
       ORDER BY conversation_id, timestamp ASC`,
      headers.map((header) => header.id),
    );
    const messagesOf = new Map<string, Message[]>();
    for (const row of rows) {
      const messages = messagesOf.get(row.conversation_id) ?? [];
      messages.push(toMessage(row));
      messagesOf.set(row.conversation_id, messages);
    }
    return headers.map((header) => toConversation(header, messagesOf.get(header.id) ?? []));
  });
}

/** The conversation with its messages and language, or null; only an unusable database throws. */
export async function getConversation(id: string): Promise<Conversation | null> {
  if (!isConversationId(id)) return null;
  const database = await getDatabase();
  try {
    const [header] = await database.select<ConversationRow>(
      `SELECT ${HEADER_COLUMNS}, language FROM conversations WHERE id = ?`,
      [id],
    );
    if (!header) return null;
    const rows = await database.select<MessageRow>(
      `SELECT ${MESSAGE_COLUMNS} FROM messages WHERE conversation_id = ? ORDER BY timestamp ASC`,
      [id],
    );
    return toConversation(header, rows.map(toMessage));
  } catch (failure) {
    console.error(`Failed to get conversation ${id}:`, failure);
    return null;
  }
}

/**
 * Writes the title and `updatedAt` and replaces the stored messages by the record's valid ones, in one
 * transaction: a failure leaves the stored conversation as it was. The product and language stay.
 */
export function updateConversation(conversation: Conversation): Promise<Conversation> {
  return queuedWrite(conversation, () => update(conversation));
}

function update(conversation: Conversation): Promise<Conversation> {
  const { id } = conversation;
  return logged("Failed to update conversation:", async () => {
    const database = await getDatabase();
    const found = await database.select("SELECT 1 AS found FROM conversations WHERE id = ?", [id]);
    if (found.length === 0) throw new Error("Conversation not found");
    // A failed batch is rolled back whole: the stored messages are the backup, already in place again.
    const results = await logged("Failed to insert new messages, restoring backup:", () =>
      database.batch([
        {
          query: "UPDATE conversations SET title = ?, updated_at = ? WHERE id = ?",
          values: [conversation.title, conversation.updatedAt, id],
        },
        { query: "DELETE FROM messages WHERE conversation_id = ?", values: [id] },
        ...validMessageInserts(conversation, "update"),
      ]),
    );
    // The other window may have deleted the conversation since the check above.
    if (results[0]?.rowsAffected === 0) throw new Error("Conversation not found");
    return conversation;
  });
}

/**
 * Updates the conversation when it is stored, else creates it (without product, language "en"). Stored
 * messages that the record lacks are kept, ahead of the record's own: a saver whose copy was read before the
 * latest turns, or never loaded, adds to the history rather than cutting it back.
 */
export function saveConversation(conversation: Conversation): Promise<Conversation> {
  const now = Date.now();
  const { id, title, createdAt, updatedAt } = conversation;
  const created = insertHeader(id, title, createdAt || now, updatedAt || now);
  return queuedWrite(conversation, async () => {
    await writeOver(conversation, "Failed to save conversation:", {
      ...created,
      query: `${created.query} ON CONFLICT (id) DO UPDATE SET title = excluded.title, updated_at = excluded.updated_at`,
    });
    return conversation;
  });
}

/**
 * Saves a conversation that was stored before as `saveConversation` does, but only while it is still stored:
 * false, with nothing written, once it is gone. A saver whose conversation was deleted elsewhere, even while
 * the save ran, thus never brings it back.
 */
export function saveStoredConversation(conversation: Conversation): Promise<boolean> {
  const { id, title, updatedAt } = conversation;
  return queuedWrite(conversation, async () => {
    const [header] = await writeOver(conversation, "Failed to save stored conversation:", {
      query: "UPDATE conversations SET title = ?, updated_at = ? WHERE id = ?",
      values: [title, updatedAt, id],
    });
    return (header?.rowsAffected ?? 0) > 0;
  });
}

/**
 * One transaction of the header's statement and the record's valid messages written over the stored ones of
 * the same ids. Nothing is read first and no message lands where the header is not, so a delete that lands
 * before or during a save leaves nothing behind.
 */
function writeOver(conversation: Conversation, context: string, header: SqlStatement) {
  const { id, messages } = conversation;
  return logged(context, async () => {
    const database = await getDatabase();
    return database.batch([
      header,
      {
        query: `DELETE FROM messages WHERE conversation_id = ? AND id IN (${messages.map(() => "?").join(", ")})`,
        values: [id, ...messages.map((message) => message.id)],
      },
      ...validMessageInserts(conversation, "save", insertMessageWhileStored),
    ]);
  });
}

/** Deletes the conversation with its messages and analysis (its memories stay); true when it existed. */
export async function deleteConversation(id: string): Promise<boolean> {
  if (!isConversationId(id)) return false;
  return writes.run(id, () =>
    logged(`Failed to delete conversation ${id}:`, async () => {
      const database = await getDatabase();
      const { rowsAffected } = await database.execute("DELETE FROM conversations WHERE id = ?", [id]);
      return rowsAffected > 0;
    }),
  );
}

/** Deletes every conversation, the seeded companion conversation included. */
export function deleteAllConversations(): Promise<void> {
  return logged("Failed to delete all conversations:", async () => {
    const database = await getDatabase();
    await database.batch([{ query: "DELETE FROM messages" }, { query: "DELETE FROM conversations" }]);
  });
}

/**
 * Stores a new conversation with its product and language and, when `initialPrompt` is a non-empty text,
 * that prompt as its first user message.
 */
export async function createEmptyConversation(
  id: string,
  title: string,
  initialPrompt?: string,
  productId?: string,
  language = "en",
): Promise<Conversation> {
  const now = Date.now();
  const messages: Message[] =
    typeof initialPrompt === "string" && initialPrompt !== ""
      ? [{ id: createMessageId("user", now), role: "user", content: initialPrompt, timestamp: now }]
      : [];
  const conversation: Conversation = { id, title, messages, createdAt: now, updatedAt: now, language };
  if (productId) conversation.productId = productId;
  return queuedWrite(conversation, () =>
    logged("Failed to create empty conversation:", async () => {
      const database = await getDatabase();
      await database.batch([
        {
          query:
            "INSERT INTO conversations (id, title, created_at, updated_at, product_id, language) VALUES (?, ?, ?, ?, ?, ?)",
          values: [id, title, now, now, productId || null, language],
        },
        ...messages.map((message) => insertMessage(id, message)),
      ]);
      return conversation;
    }),
  );
}

/** A conversation title from a text: the text without surrounding white space, not shortened. */
export function titleFromText(text: string): string {
  return text.trim();
}
