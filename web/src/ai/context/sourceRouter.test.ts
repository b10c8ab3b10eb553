import { describe, expect, it } from "vitest";

import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { selectKnowledgeSources, SourceSelectionPrompt } from "@/ai/context/sourceRouter";
import type { KnowledgeSource } from "@/data/knowledgeSourceStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest();
const model = scriptedModelPerTest(host);
const logged = recordConsole();

function source(id: string, source_type: "url" | "file", description: string): KnowledgeSource {
  const times = { is_active: true, created_at: 0, updated_at: 0 };
  return { id, title: id, description, source_type, source_value: `/${id}`, ...times };
}

const sources = [
  source("rag_pricing", "url", "Price list for every plan."),
  source("rag_security", "file", "Security whitepaper."),
  source("rag_cases", "file", "Customer case studies."),
];
const selection = { provider: "", variables: {} };
const select = (question: string, from = sources) =>
  selectKnowledgeSources(question, from, undefined, selection);

describe("selectKnowledgeSources", () => {
  it("asks the model with the sources' descriptions and answers the ids it names", async () => {
    model.answer('["rag_cases", "rag_pricing"]');
    await expect(select("What does the Pro plan cost?")).resolves.toEqual(["rag_cases", "rag_pricing"]);
    expect(model.requests).toEqual([
      {
        systemPrompt: assembleSystemPrompt(SourceSelectionPrompt),
        userMessage:
          'User question: "What does the Pro plan cost?"\n\nAvailable sources:\n' +
          "ID: rag_pricing | Type: url | Description: Price list for every plan.\n" +
          "ID: rag_security | Type: file | Description: Security whitepaper.\n" +
          "ID: rag_cases | Type: file | Description: Customer case studies.\n\n" +
          "Which source IDs are needed to answer this question? Return JSON array of IDs only.",
      },
    ]);
  });

  it("asks nothing for a question under 15 characters after trimming, or without sources", async () => {
    await expect(select("  Price of Pro?    ")).resolves.toEqual([]);
    await expect(select("What does the Pro plan cost?", [])).resolves.toEqual([]);
    expect(model.requests).toEqual([]);
    await select("Price of Pro? x");
    expect(model.requests).toHaveLength(1);
  });

  it.each([
    ["a JSON code fence", '```json\n["rag_security"]\n```', ["rag_security"]],
    [
      "words around the array",
      'You need these:\n["rag_security", "rag_cases"] and ["rag_pricing"].',
      ["rag_security", "rag_cases"],
    ],
    [
      "ids that are not the product's and values that are not texts",
      '["rag_other", 7, null, "rag_cases"]',
      ["rag_cases"],
    ],
    ["an object", '{"ids": ["rag_cases"]}', []],
    ["plain words", "The security whitepaper.", []],
    ["a bracketed stretch that is no JSON", "[rag_security]", []],
  ])("reads an answer with %s", async (_case, answer, chosen) => {
    model.answer(answer);
    await expect(select("Is our data encrypted at rest?")).resolves.toEqual(chosen);
    expect(logged("error")).toEqual([]);
  });

  it("chooses none when the request fails, and says so in the log", async () => {
    model.failOutright();
    await expect(select("Is our data encrypted at rest?")).resolves.toEqual([]);
    expect(logged("error")).toEqual(["RAG routing failed silently:"]);
  });
});
