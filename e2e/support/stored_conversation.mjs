const DB = "sqlite:Talvero.db";
const MESSAGE_ROW = "INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES (?, ?, ?, ?, ?)";

/**
 * Stores a conversation with its messages straight into the program's database, as a finished call would have
 * left it; each message a millisecond after the one before it.
 */
export async function storeConversation(program, { id, title, messages }) {
  const now = Date.now();
  await program.invoke("plugin:sql|load", { db: DB });
  await program.invoke("plugin:sql|batch", {
    db: DB,
    statements: [
      {
        query: "INSERT INTO conversations (id, title, created_at, updated_at) VALUES (?, ?, ?, ?)",
        values: [id, title, now, now],
      },
      ...messages.map(({ role, content }, index) => ({
        query: MESSAGE_ROW,
        values: [`msg_${index + 1}_${role}`, id, role, content, now + index],
      })),
    ],
  });
}
