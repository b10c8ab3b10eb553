import { describe, expect, it, vi } from "vitest";

import {
  buildMemoryQuery,
  formatMemorySection,
  MEMORIES_PER_TURN,
  retrieveMemoryContext,
} from "@/ai/context/memoryRetriever";
import { lookAheadForMemories, type Memory, type NewMemory, saveMemory } from "@/data/memoryStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();

function memory(content: string, importance: number): Memory {
  return { id: "mem_1", content, source_conversation_id: "conv_1", tags: [], importance, created_at: 0 };
}

describe("buildMemoryQuery", () => {
  it.each([
    ["Tell me about the pricing for enterprise plans?", "pricing OR enterprise OR plans"],
    ["is it me?", ""],
    ["", ""],
    ["Budget, BUDGET and budget-timeline!", "budget OR timeline"],
    ["one two three four five six seven eight nine", "one OR two OR three OR four OR five OR six"],
    ['Price" NEAR(a b) -x title:foo* Café', "price OR near OR title OR foo OR caf"],
  ])("%j gives %j", (text, query) => {
    expect(buildMemoryQuery(text)).toBe(query);
  });
});

describe("formatMemorySection", () => {
  it("marks each memory by importance and ends with a line break", () => {
    const section = formatMemorySection([memory("Signed", 3), memory("Likes golf", 2), memory("Minor", 1)]);
    expect(section).toBe("## Relevant Memory From Past Conversations\n★ Signed\n◆ Likes golf\n· Minor\n");
    expect(formatMemorySection([memory("Odd", 7)])).toBe(
      "## Relevant Memory From Past Conversations\n· Odd\n",
    );
    expect(formatMemorySection([])).toBe("");
  });
});

describe("retrieveMemoryContext", () => {
  it("finds the five most important memories that share a word with the message", async () => {
    for (const [content, importance] of [
      ["Pricing must stay under 50k", 1],
      ["Enterprise plan was discussed with Acme", 3],
      ["Prefers email over calls", 3],
      ["Plans to decide in Q3", 2],
    ] as const) {
      await saveMemory({ content, source_conversation_id: "conv_1", tags: [], importance });
    }
    await expect(retrieveMemoryContext("Tell me about the pricing for enterprise plans?")).resolves.toBe(
      "## Relevant Memory From Past Conversations\n" +
        "★ Enterprise plan was discussed with Acme\n◆ Plans to decide in Q3\n· Pricing must stay under 50k\n",
    );
  });

  it("gives no section without words to search for, and asks nothing of the database", async () => {
    await expect(retrieveMemoryContext("is it me?")).resolves.toBe("");
    await expect(retrieveMemoryContext("   ")).resolves.toBe("");
    expect(host().calls).toEqual([]);
  });

  it("spares the search its trip to the database while a look taken ahead found no memory", async () => {
    const noMemoriesYet = lookAheadForMemories();
    await expect(retrieveMemoryContext("pricing", MEMORIES_PER_TURN, noMemoriesYet)).resolves.toBe("");
    expect(
      host()
        .callsOf("plugin:sql|select")
        .map(({ args }) => args.query),
    ).toEqual(["SELECT EXISTS (SELECT 1 FROM memories) AS stored"]);
  });

  const PRICING: NewMemory = {
    content: "Pricing must stay under 50k",
    source_conversation_id: "conv_1",
    tags: [],
    importance: 3,
  };
  it.each([
    [
      "a save ran during the look",
      async () => {
        // The save's insert lands after the look has found the table empty.
        const sql = host().sql;
        const handle = sql.handle.bind(sql);
        vi.spyOn(sql, "handle").mockImplementation(async (command, args) => {
          if (command === "execute") await new Promise((resolve) => setTimeout(resolve, 20));
          return handle(command, args);
        });
        const saving = saveMemory(PRICING);
        const noMemoriesYet = lookAheadForMemories();
        await saving;
        return noMemoriesYet;
      },
    ],
    [
      "a save began after the look",
      async () => {
        const noMemoriesYet = lookAheadForMemories();
        await noMemoriesYet();
        await saveMemory(PRICING);
        return noMemoriesYet;
      },
    ],
    ["the look found a memory", async () => (await saveMemory(PRICING), lookAheadForMemories())],
  ])("searches when %s", async (_, look) => {
    const noMemoriesYet = await look();
    await expect(retrieveMemoryContext("pricing", MEMORIES_PER_TURN, noMemoriesYet)).resolves.toBe(
      "## Relevant Memory From Past Conversations\n★ Pricing must stay under 50k\n",
    );
  });

  it("searches when the look ahead failed", async () => {
    host().fail("plugin:sql|select", "disk I/O error");
    const noMemoriesYet = lookAheadForMemories();
    await expect(noMemoriesYet()).resolves.toBe(false);
  });

  it("gives no section when the search fails, and says so in the log", async () => {
    host().fail("plugin:sql|select", "disk I/O error");
    await expect(retrieveMemoryContext("pricing")).resolves.toBe("");
    expect(logged("error")).toEqual(["Memory search failed silently:"]);
  });
});
