import { describe, expect, it } from "vitest";

import { createEmptyConversation, deleteConversation } from "@/data/conversationStore";
import { type NewMemory, saveMemory, searchMemories } from "@/data/memoryStore";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const sql = (query: string) => host().sql.database.exec(query);

function fact(content: string, changes: Partial<NewMemory> = {}): NewMemory {
  return { content, source_conversation_id: "conv_1", tags: [], importance: 1, ...changes };
}

async function contentsFound(query: string, limit?: number) {
  return (await searchMemories(query, limit)).map((memory) => memory.content);
}

describe("saveMemory", () => {
  it("stores the fact with a new id and answers the stored memory", async () => {
    const before = Date.now();
    const saved = await saveMemory(fact("Budget is 50k", { tags: ["budget", "pricing"], importance: 3 }));
    expect(saved).toEqual({
      id: expect.stringMatching(/^mem_\d{13}_[0-9a-z]{1,7}$/) as unknown,
      content: "Budget is 50k",
      source_conversation_id: "conv_1",
      tags: ["budget", "pricing"],
      importance: 3,
      created_at: expect.any(Number) as unknown,
    });
    expect(saved.created_at % 1000).toBe(0);
    expect(saved.created_at).toBeGreaterThan(before - 1000);
  });

  it.each([
    ["a long text at its first 200 units", "x".repeat(250), "x".repeat(200)],
    ["an emoji across the cut before it", `${"x".repeat(199)}😀 and more`, "x".repeat(199)],
    ["an emoji that ends at the cut whole", `${"x".repeat(198)}😀 and more`, `${"x".repeat(198)}😀`],
  ])("cuts %s", async (_case, content, stored) => {
    await expect(saveMemory(fact(content))).resolves.toMatchObject({ content: stored });
  });

  it("reads tags that are no JSON list as none", async () => {
    const { id } = await saveMemory(fact("Budget"));
    sql(`UPDATE memories SET tags = 'budget' WHERE id = '${id}'`);
    await expect(searchMemories("Budget")).resolves.toMatchObject([{ tags: [] }]);
  });
});

describe("searchMemories", () => {
  it("finds any of the keywords in content or tags, most important first, then newest", async () => {
    await saveMemory(fact("Old note about the budget", { importance: 2 }));
    await saveMemory(fact("Decision due in Q3", { tags: ["timeline"], importance: 1 }));
    await saveMemory(fact("New note about the budget", { importance: 2 }));
    await saveMemory(fact("Budget approved by the CFO", { importance: 3 }));
    await saveMemory(fact("Likes golf"));
    sql("UPDATE memories SET created_at = 1000 WHERE content LIKE 'Old%'");

    await expect(contentsFound("budget OR timeline")).resolves.toEqual([
      "Budget approved by the CFO",
      "New note about the budget",
      "Old note about the budget",
      "Decision due in Q3",
    ]);
    await expect(contentsFound("budget OR timeline", 2)).resolves.toHaveLength(2);
  });

  it("answers at most five by default", async () => {
    for (let n = 0; n < 7; n++) await saveMemory(fact(`pricing ${n}`));
    await expect(contentsFound("pricing")).resolves.toHaveLength(5);
  });

  it("takes hyphens, apostrophes, quotes and column names in the text as words, not as query syntax", async () => {
    await saveMemory(fact("Wants a follow-up call next week"));
    await saveMemory(fact("They don't have budget"));
    await saveMemory(fact("Said the word content twice"));

    await expect(contentsFound("pricing OR follow-up")).resolves.toEqual([
      "Wants a follow-up call next week",
    ]);
    await expect(contentsFound("don't")).resolves.toEqual(["They don't have budget"]);
    await expect(contentsFound('say "budget')).resolves.toEqual([]);
    await expect(contentsFound('"budget')).resolves.toEqual(["They don't have budget"]);
    await expect(contentsFound("content: twice")).resolves.toEqual(["Said the word content twice"]);
    await expect(contentsFound("- OR budget*")).resolves.toEqual(["They don't have budget"]);
  });

  it("falls back to a substring search, taking % and _ literally, when the index cannot answer", async () => {
    await saveMemory(fact("Offered a 50% discount", { importance: 1 }));
    await saveMemory(fact("Needs 500 seats", { importance: 2 }));
    await saveMemory(fact("Pricing page", { tags: ["50%_off"], importance: 3 }));
    sql("DROP TABLE memories_fts");

    await expect(contentsFound("50%")).resolves.toEqual(["Pricing page", "Offered a 50% discount"]);
    await expect(contentsFound("PRICING page")).resolves.toEqual(["Pricing page"]);
  });

  it("answers nothing for a blank query without asking the database", async () => {
    await expect(searchMemories(" \n\t")).resolves.toEqual([]);
    expect(host().calls).toEqual([]);
  });

  it("still finds a memory after its conversation was deleted", async () => {
    await createEmptyConversation("conv_1", "Call");
    await saveMemory(fact("Competitor is Acme"));
    await deleteConversation("conv_1");
    await expect(contentsFound("Acme")).resolves.toEqual(["Competitor is Acme"]);
  });
});
