import { describe, expect, it } from "vitest";

import { createMessageId } from "@/ai/chat/identifiers";
import type { Conversation, Message } from "@/data/conversation";
import {
  createConversation,
  createEmptyConversation,
  deleteAllConversations,
  deleteConversation,
  getAllConversations,
  getConversation,
  saveConversation,
  saveStoredConversation,
  titleFromText,
  updateConversation,
} from "@/data/conversationStore";
import { recordConsole } from "@test/consoleLog";
import { beforeEachWrite } from "@test/databaseWrites";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();

const rows = (query: string, ...values: unknown[]) =>
  host()
    .sql.database.prepare(query)
    .all(...values);

function message(
  timestamp: number,
  role: Message["role"] = "user",
  content = `said at ${timestamp}`,
): Message {
  return { id: `msg_${timestamp}_${role}`, role, content, timestamp };
}

function conversation(messages: Message[], changes: Partial<Conversation> = {}): Conversation {
  return { id: "conv_1", title: "Pricing call", messages, createdAt: 1_000, updatedAt: 2_000, ...changes };
}

function storedMessages(id = "conv_1") {
  return rows("SELECT id, content FROM messages WHERE conversation_id = ? ORDER BY timestamp", id);
}

describe("saving and reading a conversation", () => {
  it("creates a new one, rewrites it on the next save and follows the last message's time", async () => {
    const first = conversation([message(10), message(20, "assistant")]);
    await expect(saveConversation(first)).resolves.toBe(first);
    const second = conversation([...first.messages, message(15, "user", "out of order")], { updatedAt: 99 });
    await saveConversation(second);

    const stored = await getConversation("conv_1");
    expect(stored).toEqual({
      id: "conv_1",
      title: "Pricing call",
      createdAt: 1_000,
      // The message triggers copy each written message's time into the header, the last one winning.
      updatedAt: 15,
      language: "en",
      messages: [message(10), message(15, "user", "out of order"), message(20, "assistant")],
    });
    expect(rows("SELECT product_id FROM conversations WHERE id = 'conv_1'")).toEqual([{ product_id: null }]);
  });

  it("replaces a time of 0 or none by now on create, and keeps `updatedAt` when there are no messages", async () => {
    const before = Date.now();
    await createConversation(conversation([], { createdAt: 0, updatedAt: undefined as unknown as number }));
    const [created] = rows("SELECT created_at, updated_at FROM conversations WHERE id = 'conv_1'") as {
      created_at: number;
      updated_at: number;
    }[];
    expect(created?.created_at).toBeGreaterThanOrEqual(before);
    expect(created?.updated_at).toBeGreaterThanOrEqual(before);

    await updateConversation(conversation([], { title: "Renamed", updatedAt: 5 }));
    expect(rows("SELECT title, updated_at FROM conversations WHERE id = 'conv_1'")).toEqual([
      { title: "Renamed", updated_at: 5 },
    ]);
  });

  it("round-trips attachments and leaves out ones whose stored text is no JSON", async () => {
    const attached = {
      ...message(10),
      attachedFiles: [{ id: "1", name: "a.png", type: "image/png", base64: "iVBO", size: 4 }],
    };
    await createConversation(conversation([attached, message(20)]));
    host().sql.database.exec("UPDATE messages SET attached_files = '{broken' WHERE id = 'msg_20_user'");

    const stored = await getConversation("conv_1");
    expect(stored?.messages).toEqual([attached, message(20)]);
    expect(logged("error")).toContain("Failed to parse JSON:");
  });

  it.each([
    ["an empty id", { id: "" }, "Invalid conversation: missing or invalid id"],
    ["an empty title", { title: "" }, "Invalid conversation: missing or invalid title"],
    ["messages that are no array", { messages: "hi" }, "Invalid conversation: messages is not an array"],
    ["no id and no title", { id: 7, title: "" }, "Invalid conversation: missing or invalid id"],
  ])("refuses a record with %s before writing anything", async (_case, broken, reason) => {
    const invalid = { ...conversation([message(1)]), ...broken } as unknown as Conversation;
    for (const write of [createConversation, updateConversation, saveConversation]) {
      await expect(write(invalid)).rejects.toThrow("Invalid conversation data");
    }
    expect(logged("error")).toEqual([reason, reason, reason]);
    expect(host().callsOf("plugin:sql|batch")).toEqual([]);
  });

  it("skips invalid messages on create and update and stores the rest", async () => {
    const invalid = [
      { ...message(1), role: "tool" },
      { ...message(2), timestamp: -1 },
      { ...message(3), timestamp: Number.NaN },
      { ...message(4), content: 4 },
      { ...message(5), id: "" },
    ] as unknown as Message[];
    await createConversation(conversation([message(0), ...invalid]));
    expect(storedMessages()).toEqual([{ id: "msg_0_user", content: "said at 0" }]);
    await updateConversation(conversation([...invalid, message(9)]));
    expect(storedMessages()).toEqual([{ id: "msg_9_user", content: "said at 9" }]);

    expect(logged("warn")).toEqual([
      ...Array<string>(5).fill("Skipping invalid message in conversation creation"),
      ...Array<string>(5).fill("Skipping invalid message in conversation update"),
    ]);
    expect(logged("error").slice(0, 5)).toEqual([
      "Invalid message: missing or invalid role",
      "Invalid message: invalid timestamp",
      "Invalid message: invalid timestamp",
      "Invalid message: content must be a string",
      "Invalid message: missing or invalid id",
    ]);
  });

  it("answers null for an empty or unknown id and for a failing query", async () => {
    await createConversation(conversation([message(1)]));
    await expect(getConversation("")).resolves.toBeNull();
    await expect(getConversation("conv_404")).resolves.toBeNull();
    host().fail("plugin:sql|select", "disk I/O error");
    await expect(getConversation("conv_1")).resolves.toBeNull();
    expect(logged("error")).toEqual(["Invalid conversation id", "Failed to get conversation conv_1:"]);
  });

  it("leaves a conversation whose header clashes on create untouched", async () => {
    await createConversation(conversation([message(1)]));
    await expect(createConversation(conversation([message(2)], { title: "Other" }))).rejects.toBe(
      "UNIQUE constraint failed: conversations.id",
    );
    expect(rows("SELECT title FROM conversations WHERE id = 'conv_1'")).toEqual([{ title: "Pricing call" }]);
    expect(storedMessages()).toEqual([{ id: "msg_1_user", content: "said at 1" }]);
    expect(logged("error")).toEqual(["Failed to create conversation:"]);
  });

  it("creates nothing when a message fails, not even the header", async () => {
    await expect(createConversation(conversation([message(1), message(1)]))).rejects.toBe(
      "UNIQUE constraint failed: messages.id",
    );
    expect(rows("SELECT id FROM conversations WHERE id = 'conv_1'")).toEqual([]);
  });
});

describe("updating a conversation", () => {
  it("keeps the stored title and messages when a statement of the rewrite fails", async () => {
    await createConversation(conversation([message(1), message(2, "assistant")]));
    // The record repeats one message id, so the second insert fails after the delete and the first insert.
    const clashing = conversation([message(3), message(3), message(4)], { title: "Renamed" });

    await expect(updateConversation(clashing)).rejects.toBe("UNIQUE constraint failed: messages.id");
    expect(rows("SELECT title FROM conversations WHERE id = 'conv_1'")).toEqual([{ title: "Pricing call" }]);
    expect(storedMessages()).toEqual([
      { id: "msg_1_user", content: "said at 1" },
      { id: "msg_2_assistant", content: "said at 2" },
    ]);
    expect(logged("error")).toEqual([
      "Failed to insert new messages, restoring backup:",
      "Failed to update conversation:",
    ]);
  });

  it("throws for an unknown id and writes nothing", async () => {
    await expect(updateConversation(conversation([message(1)], { id: "conv_404" }))).rejects.toThrow(
      "Conversation not found",
    );
    expect(rows("SELECT id FROM messages")).toEqual([]);
  });

  it.each([
    ["a copy that never loaded the history", []],
    ["a copy from before another window's turn", [1, 2]],
  ])("keeps the stored messages that %s lacks", async (_case, known) => {
    const history = [message(1), message(2, "assistant"), message(3), message(4, "assistant")];
    await saveConversation(conversation(history));
    const copy = history.filter((each) => known.includes(each.timestamp));
    await saveConversation(conversation([...copy, message(5), message(6, "assistant")]));
    expect(storedMessages().map((row) => (row as { id: string }).id)).toEqual(
      [1, 2, 3, 4, 5, 6].map((at) => `msg_${at}_${at % 2 === 1 ? "user" : "assistant"}`),
    );
  });

  it("keeps the product and language that the record does not carry", async () => {
    await createEmptyConversation("conv_1", "Demo", undefined, "prod_1", "de");
    await saveConversation(conversation([message(1)]));
    await expect(getConversation("conv_1")).resolves.toMatchObject({ productId: "prod_1", language: "de" });
  });

  it("lands both of two overlapping saves of the same new conversation", async () => {
    const firstTurn = conversation([message(1), message(2, "assistant")]);
    const secondTurn = conversation([...firstTurn.messages, message(3), message(4, "assistant")]);

    await expect(Promise.all([saveConversation(firstTurn), saveConversation(secondTurn)])).resolves.toEqual([
      firstTurn,
      secondTurn,
    ]);
    expect(storedMessages().map((row) => (row as { id: string }).id)).toEqual(
      secondTurn.messages.map((each) => each.id),
    );
  });

  it("lets writes of other conversations overlap and a failed write not block the next", async () => {
    const failing = saveConversation(conversation([message(1), message(1)]));
    const next = saveConversation(conversation([message(2)]));
    const other = saveConversation(conversation([message(3)], { id: "conv_2" }));
    await expect(failing).rejects.toBe("UNIQUE constraint failed: messages.id");
    await expect(Promise.all([next, other])).resolves.toHaveLength(2);
    expect(storedMessages()).toEqual([{ id: "msg_2_user", content: "said at 2" }]);
  });
});

describe("saving a conversation stored before", () => {
  const deleteElsewhere = () => host().sql.database.exec("DELETE FROM conversations WHERE id = 'conv_1'");
  const deleteAsTheWriteComes = () => beforeEachWrite(host(), deleteElsewhere);

  it.each([
    {
      still: "stored",
      meanwhile: () => {},
      saved: true,
      kept: ["msg_1_user", "msg_2_assistant", "msg_3_user"],
    },
    { still: "deleted before the save", meanwhile: deleteElsewhere, saved: false, kept: [] },
    { still: "deleted as its write comes", meanwhile: deleteAsTheWriteComes, saved: false, kept: [] },
  ])("writes only while it is $still", async ({ meanwhile, saved, kept }) => {
    await saveConversation(conversation([message(1), message(2, "assistant")]));
    meanwhile();
    await expect(saveStoredConversation(conversation([message(3)], { title: "Renamed" }))).resolves.toBe(
      saved,
    );
    expect(rows("SELECT title FROM conversations WHERE id = 'conv_1'")).toEqual(
      saved ? [{ title: "Renamed" }] : [],
    );
    expect(storedMessages().map((row) => (row as { id: string }).id)).toEqual(kept);
    expect(logged("error")).toEqual([]);
  });
});

describe("two exchanges that end in the same millisecond", () => {
  const exchange = (said: string): Message[] => [
    { id: createMessageId("user", 7), role: "user", content: `${said} asked`, timestamp: 7 },
    { id: createMessageId("assistant", 8), role: "assistant", content: `${said} answered`, timestamp: 8 },
  ];

  // The second window's copy was read before the first exchange landed, as the overlay and the call do.
  it.each([
    ["in two conversations", "conv_2"],
    ["in one conversation", "conv_1"],
  ])("are both stored %s", async (_case, secondId) => {
    await saveConversation(conversation(exchange("first")));
    await saveConversation(conversation(exchange("second"), { id: secondId }));
    expect(rows("SELECT conversation_id, content FROM messages ORDER BY content")).toEqual([
      { conversation_id: "conv_1", content: "first answered" },
      { conversation_id: "conv_1", content: "first asked" },
      { conversation_id: secondId, content: "second answered" },
      { conversation_id: secondId, content: "second asked" },
    ]);
  });
});

describe("listing and deleting", () => {
  it("lists every conversation newest first with its own messages in time order, in two statements", async () => {
    const t = Date.UTC(2025, 0, 1);
    await createConversation(conversation([message(t + 30), message(t + 10)], { id: "conv_b" }));
    await createConversation(conversation([], { id: "conv_a", updatedAt: t + 50 }));
    await createConversation(conversation([message(t + 20)], { id: "conv_c", productId: "ignored" }));
    const selects = host().callsOf("plugin:sql|select").length;

    const all = await getAllConversations();
    expect(all.map((each) => [each.id, each.messages.map((m) => m.timestamp - t)])).toEqual([
      ["conv_a", []],
      ["conv_c", [20]],
      // Updated last at t + 10: the header follows the last message written, not the newest one.
      ["conv_b", [10, 30]],
      // Seeded with times in seconds, so older than anything written in milliseconds.
      ["ai_employee", []],
    ]);
    expect(all[0]).not.toHaveProperty("language");
    expect(all[1]).not.toHaveProperty("productId");
    expect(host().callsOf("plugin:sql|select").length - selects).toBe(2);
  });

  it("deletes one conversation with its messages and analysis, and answers false for an unknown id", async () => {
    await createConversation(conversation([message(1)]));
    host().sql.database.exec(
      "INSERT INTO call_analytics (id, conversation_id, call_date, created_at, updated_at) VALUES ('a', 'conv_1', 1, 1, 1)",
    );
    await expect(deleteConversation("conv_1")).resolves.toBe(true);
    await expect(deleteConversation("conv_1")).resolves.toBe(false);
    await expect(deleteConversation("")).resolves.toBe(false);
    expect(rows("SELECT count(*) AS n FROM messages UNION ALL SELECT count(*) FROM call_analytics")).toEqual([
      { n: 0 },
      { n: 0 },
    ]);
  });

  it("deletes every conversation, the companion's included", async () => {
    await createConversation(conversation([message(1)]));
    await deleteAllConversations();
    await expect(getConversation("ai_employee")).resolves.toBeNull();
    await expect(getAllConversations()).resolves.toEqual([]);
  });

  it("logs and rethrows the database's failure", async () => {
    host().fail("plugin:sql|batch", "database is locked");
    await expect(deleteAllConversations()).rejects.toBe("database is locked");
    expect(logged("error")).toEqual(["Failed to delete all conversations:"]);
  });
});

describe("createEmptyConversation", () => {
  it("stores the prompt as the first user message, the product and the language", async () => {
    const before = Date.now();
    const created = await createEmptyConversation("conv_1", "Demo", "  ", "prod_1", "de");
    const now = created.createdAt;
    expect(now).toBeGreaterThanOrEqual(before);
    expect(created).toEqual({
      id: "conv_1",
      title: "Demo",
      createdAt: now,
      updatedAt: now,
      productId: "prod_1",
      language: "de",
      messages: [
        {
          id: expect.stringMatching(`^msg_${now}_user_`) as string,
          role: "user",
          content: "  ",
          timestamp: now,
        },
      ],
    });
    await expect(getConversation("conv_1")).resolves.toEqual(created);
  });

  it("stores no message without a prompt, no product for an empty one and English by default", async () => {
    await createEmptyConversation("conv_1", "Demo", "", "");
    expect(rows("SELECT product_id, language FROM conversations WHERE id = 'conv_1'")).toEqual([
      { product_id: null, language: "en" },
    ]);
    expect(storedMessages()).toEqual([]);
  });

  it("refuses an empty title", async () => {
    await expect(createEmptyConversation("conv_1", "")).rejects.toThrow("Invalid conversation data");
  });
});

it("makes a title of a text by trimming it, whatever its length", () => {
  const long = "x".repeat(500);
  expect(titleFromText(`\n  ${long}\t`)).toBe(long);
});
