import { describe, expect, it } from "vitest";

import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import {
  extractMemories,
  MemoryExtractionPrompt,
  MemoryExtractionSystemPrompt,
} from "@/ai/memory/memoryExtractor";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest();
const model = scriptedModelPerTest(host);
const logged = recordConsole();

const turn: ChatHistoryEntry[] = [
  { role: "system", content: "Be helpful." },
  { role: "user", content: "We are Acme, budget is 40k." },
  { role: "assistant", content: "Noted, 40k." },
  { role: "user", content: "We decide in Q3." },
  { role: "assistant", content: "Then let us plan a demo in June." },
];

const extract = (messages = turn) =>
  extractMemories(messages, "conv_7", undefined, { provider: "", variables: {} });

/** The stored memories, oldest insert first. */
function stored() {
  return host()
    .sql.database.prepare(
      "SELECT content, source_conversation_id, tags, importance FROM memories ORDER BY rowid",
    )
    .all() as { content: string; source_conversation_id: string; tags: string; importance: number }[];
}

const contents = () => stored().map((memory) => memory.content);

describe("extractMemories", () => {
  it("asks for the facts of the conversation and stores them with their tags and importance", async () => {
    model.answer(
      JSON.stringify([
        { content: "  Acme has a budget of 40k.  ", tags: ["budget", "acme"], importance: 3 },
        { content: "The decision is due in Q3.", tags: ["timeline"], importance: 2 },
      ]),
    );

    await extract();

    expect(model.requests).toEqual([
      {
        systemPrompt: assembleSystemPrompt(MemoryExtractionSystemPrompt),
        userMessage:
          MemoryExtractionPrompt +
          "User: We are Acme, budget is 40k.\n\nAssistant: Noted, 40k.\n\n" +
          "User: We decide in Q3.\n\nAssistant: Then let us plan a demo in June.",
      },
    ]);
    expect(MemoryExtractionPrompt).toContain(
      'Return format — JSON array only, nothing else:\n[\n  { "content": "fact here", "tags": ["topic1", "topic2"], "importance": 2 },\n  ...\n]\n\nConversation:\n',
    );
    expect(stored()).toEqual([
      {
        content: "Acme has a budget of 40k.",
        source_conversation_id: "conv_7",
        tags: '["budget","acme"]',
        importance: 3,
      },
      {
        content: "The decision is due in Q3.",
        source_conversation_id: "conv_7",
        tags: '["timeline"]',
        importance: 2,
      },
    ]);
  });

  it("asks nothing for fewer than four messages besides the system ones", async () => {
    await extract(turn.slice(0, 4).concat({ role: "system", content: "More rules." }));
    expect(model.requests).toEqual([]);
  });

  it.each([
    ["in a JSON code fence", '```json\n[{"content": "Acme has a budget of 40k."}]\n```'],
    [
      "with words around it",
      'Here are the facts:\n[{"content": "Acme has a budget of 40k.", "tags": ["a"]}]\nDone.',
    ],
  ])("reads the array %s", async (_case, answer) => {
    model.answer(answer);
    await extract();
    expect(contents()).toEqual(["Acme has a budget of 40k."]);
  });

  it("keeps the first seven facts longer than ten characters, each cut to 200", async () => {
    const facts = [
      { content: "  ten chars! " },
      { content: "eleven char" },
      { tags: ["no content"] },
      { content: 42 },
      null,
      "a fact given as a bare text",
      { content: "x".repeat(250) },
      { content: `${"y".repeat(199)}😀` },
      ...[3, 4, 5, 6, 7, 8].map((n) => ({ content: `Usable fact ${n}` })),
    ];
    model.answer(JSON.stringify(facts));

    await extract();

    expect(contents()).toEqual([
      "eleven char",
      "x".repeat(200),
      "y".repeat(199),
      "Usable fact 3",
      "Usable fact 4",
      "Usable fact 5",
      "Usable fact 6",
    ]);
  });

  it("takes importance only as the number 1, 2 or 3 and at most five tags as texts", async () => {
    const fact = (importance: unknown, tags: unknown) => ({
      content: `Fact with ${JSON.stringify(importance)}`,
      importance,
      tags,
    });
    model.answer(
      JSON.stringify([
        fact("3", "pricing"),
        fact(0, ["a", "b", "c", "d", "e", "f", "g"]),
        fact(4, [2024, true, "q3"]),
        fact(2.5, null),
        fact(2, []),
      ]),
    );

    await extract();

    expect(stored().map(({ importance, tags }) => [importance, tags])).toEqual([
      [1, "[]"],
      [1, '["a","b","c","d","e"]'],
      [1, '["2024","true","q3"]'],
      [1, "[]"],
      [2, "[]"],
    ]);
  });

  it.each([
    ["an answer without an array", "I found nothing worth keeping.", []],
    ["an object instead of an array", '{"content": "Acme has a budget of 40k."}', []],
    ["a failure piece of the chat client", "API Error: quota exceeded", []],
    [
      "a bracketed stretch that is no JSON",
      "Facts: [Acme has a budget of 40k.]",
      ["Memory extraction: could not parse AI response"],
    ],
  ])("stores nothing for %s", async (_case, answer, warnings) => {
    model.answer(answer);
    await extract();
    expect(stored()).toEqual([]);
    expect(logged("warn")).toEqual(warnings);
    expect(logged("error")).toEqual([]);
  });

  it("settles quietly when the request or an insert fails, keeping what was stored", async () => {
    model.failOutright();
    await expect(extract()).resolves.toBeUndefined();
    expect(logged("error")).toEqual(["Memory extraction failed silently:"]);

    model.answer(
      JSON.stringify([{ content: "Acme has a budget of 40k." }, { content: "The decision is due in Q3." }]),
    );
    host().sql.database.exec(
      "CREATE TRIGGER refuse_q3 BEFORE INSERT ON memories WHEN NEW.content LIKE '%Q3%' BEGIN SELECT RAISE(ABORT, 'refused'); END",
    );
    await expect(extract()).resolves.toBeUndefined();
    expect(contents()).toEqual(["Acme has a budget of 40k."]);
    expect(logged("error")).toEqual([
      "Memory extraction failed silently:",
      "Memory extraction failed silently:",
    ]);
  });
});
