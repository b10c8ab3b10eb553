import { beforeEach, describe, expect, it, vi } from "vitest";

import {
  buildTurnContext,
  gatherTurnContextSections,
  type TurnContextRequest,
} from "@/ai/context/contextBuilder";
import { SourceSelectionPrompt } from "@/ai/context/sourceRouter";
import { createProduct, type NewProduct, saveBusinessInfo } from "@/data/businessStore";
import {
  addKnowledgeSource,
  linkSourceToProduct,
  setKnowledgeSourceActive,
} from "@/data/knowledgeSourceStore";
import { saveMemory } from "@/data/memoryStore";
import { recordConsole } from "@test/consoleLog";
import type { CommandArgs } from "@test/fakeHost";
import { conversation } from "@test/conversationFixture";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { type ModelRequest, scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest();
const model = scriptedModelPerTest(host);
const logged = recordConsole();
beforeEach(() => void vi.spyOn(console, "debug").mockImplementation(() => {}));

const build = (request: Partial<TurnContextRequest>) =>
  buildTurnContext({
    userInput: "What enterprise pricing can we offer?",
    conversationMessages: [],
    selectedProvider: { provider: "", variables: {} },
    ...request,
  });

/** Routing picks every source it is offered; a summary request is answered with a fixed summary. */
function answerEverything({ systemPrompt, userMessage }: ModelRequest): string {
  if (!systemPrompt.startsWith(SourceSelectionPrompt)) return "They discussed the renewal.";
  return JSON.stringify([...userMessage.matchAll(/^ID: (\S+)/gm)].map((match) => match[1]));
}

function product(name: string, changes: Partial<NewProduct> = {}): Promise<{ id: string }> {
  const empty = { tagline: "", description: "", pricing: "", target_persona: "", proof_points: "" };
  return createProduct({ name, ...empty, ...changes });
}

/** A knowledge file linked to the product, read through the file-access plugin. */
async function knowledgeFile(productId: string, title: string, path: string) {
  const source = await addKnowledgeSource({
    title,
    description: `${title}.`,
    source_type: "file",
    source_value: path,
  });
  await linkSourceToProduct(productId, source.id, "general");
  return source;
}

describe("buildTurnContext", () => {
  it("widens the base prompt by business, memories and the knowledge the routing picks", async () => {
    await saveBusinessInfo({
      company_name: "Acme Analytics",
      industry: "SaaS",
      description: "Revenue dashboards",
      value_prop: "Close the books in a day",
      website: "https://acme.example",
    });
    const pro = await product("Acme Pro", {
      tagline: "Dashboards for finance",
      pricing: "$49 per seat",
      key_features: ["Forecasts", "Alerts", "SSO", "Exports", "API"],
      proof_points: "Used by 300 CFOs",
    });
    const sheet = await knowledgeFile(pro.id, "Price sheet", "/data/documents/prices.md");
    await knowledgeFile(pro.id, "Security", "/data/documents/security.md");
    const retired = await knowledgeFile(pro.id, "Old prices", "/data/documents/old.md");
    await setKnowledgeSourceActive(retired.id, false);
    host().answer("plugin:fs|read_text_file", () => "  Enterprise: 40k per year.\n");
    await saveMemory({
      content: "Quoted enterprise pricing at 40k",
      source_conversation_id: "c1",
      tags: [],
      importance: 3,
    });
    await saveMemory({
      content: "Asked for an offer before Friday",
      source_conversation_id: "c1",
      tags: [],
      importance: 2,
    });
    await saveMemory({
      content: "Plays golf on weekends",
      source_conversation_id: "c1",
      tags: [],
      importance: 3,
    });
    model.answer(`Sure: ["${sheet.id}"]`);
    const messages = conversation(3);

    const context = await build({
      baseSystemPrompt: "  You are a sales coach.  ",
      conversationMessages: messages,
    });

    expect(context).toEqual({
      systemPrompt:
        "You are a sales coach.\n\n" +
        "## Business Context\nCompany: Acme Analytics\nIndustry: SaaS\nWhat we sell: Revenue dashboards\n" +
        "Value proposition: Close the books in a day\nActive product: Acme Pro — Dashboards for finance\n" +
        "Pricing: $49 per seat\nKey features: Forecasts, Alerts, SSO, Exports\nProof: Used by 300 CFOs\n\n" +
        "## Relevant Memory From Past Conversations\n" +
        "★ Quoted enterprise pricing at 40k\n◆ Asked for an offer before Friday\n\n\n" +
        "## Retrieved Knowledge\n\n## Knowledge Source: Price sheet\n(local file)\n\nEnterprise: 40k per year.",
      history: messages,
      newSummaryText: null,
      newSummaryUpToIndex: null,
    });
    expect(model.requests).toHaveLength(1);
    expect(model.requests[0]?.userMessage).toContain("Security.");
    expect(model.requests[0]?.userMessage).not.toContain("Old prices.");
    expect(
      host()
        .callsOf("plugin:fs|read_text_file")
        .map(({ args }) => args.path),
    ).toEqual(["/data/documents/prices.md"]);
    expect(console.debug).toHaveBeenCalledWith("Built context:", context);
  });

  it("names the default product but reads the knowledge of the conversation's own product", async () => {
    const standard = await product("Standard");
    const enterprise = await product("Enterprise");
    await knowledgeFile(standard.id, "Standard sheet", "/standard.md");
    await knowledgeFile(enterprise.id, "Enterprise sheet", "/enterprise.md");
    host().answer("plugin:fs|read_text_file", ({ path }: CommandArgs) => `Text of ${String(path)}`);
    model.answer(answerEverything);

    const { systemPrompt } = await build({ sessionProductId: enterprise.id });

    expect(systemPrompt).toBe(
      "## Business Context\nActive product: Standard\n\n" +
        "## Retrieved Knowledge\n\n## Knowledge Source: Enterprise sheet\n(local file)\n\nText of /enterprise.md",
    );
  });

  it("gives the trimmed base prompt and the memories when there is no business row and no product", async () => {
    host().sql.database.exec("DELETE FROM business_info");
    await saveMemory({
      content: "Enterprise buyers want SSO",
      source_conversation_id: "c1",
      tags: [],
      importance: 1,
    });

    const { systemPrompt } = await build({ baseSystemPrompt: "\nBe brief.\n" });

    expect(systemPrompt).toBe(
      "Be brief.\n\n## Relevant Memory From Past Conversations\n· Enterprise buyers want SSO",
    );
    expect(model.requests).toEqual([]);
  });

  it("gives an empty prompt when there is no base prompt and nothing to add", async () => {
    await expect(build({ userInput: "Hello there, how are you today?" })).resolves.toMatchObject({
      systemPrompt: "",
    });
  });

  it("puts a long history behind a fresh summary and hands the summary on", async () => {
    model.answer(answerEverything);
    const messages = conversation(10);

    const context = await build({
      conversationMessages: messages,
      cachedSummary: "older",
      cachedSummaryUpToIndex: 3,
    });

    expect(context.history).toEqual([
      { role: "system", content: "## Earlier Conversation Summary\nThey discussed the renewal." },
      ...messages.slice(4),
    ]);
    expect(context).toMatchObject({ newSummaryText: "They discussed the renewal.", newSummaryUpToIndex: 4 });
  });

  it("returns the cached summary unchanged when the summary request fails", async () => {
    model.failOutright();
    const messages = conversation(12);

    const context = await build({
      conversationMessages: messages,
      cachedSummary: "older",
      cachedSummaryUpToIndex: 3,
    });

    expect(context).toEqual({
      systemPrompt: "",
      history: messages.slice(6),
      newSummaryText: "older",
      newSummaryUpToIndex: 3,
    });
  });

  it.each([
    ["searching the memories once the message is there", true, 1],
    ["and nothing more while no memory is stored", false, 0],
  ])("builds on the sections gathered ahead, %s", async (_, memoryStored, readsAfter) => {
    await saveBusinessInfo({ company_name: "Acme Analytics" });
    await product("Acme Pro", { pricing: "$49 per seat" });
    if (memoryStored)
      await saveMemory({ content: "Prefers email", source_conversation_id: "c1", tags: [], importance: 1 });
    const gathered = gatherTurnContextSections();
    await Promise.all(Object.values(gathered));
    await saveBusinessInfo({ company_name: "Renamed meanwhile" });
    const readBefore = host().callsOf("plugin:sql|select").length;

    const { systemPrompt } = await buildTurnContext(
      {
        userInput: "What enterprise pricing can we offer?",
        conversationMessages: [],
        selectedProvider: { provider: "", variables: {} },
      },
      gathered,
    );

    expect(systemPrompt).toBe(
      "## Business Context\nCompany: Acme Analytics\nActive product: Acme Pro\nPricing: $49 per seat",
    );
    const readSince = host()
      .callsOf("plugin:sql|select")
      .slice(readBefore)
      .map(({ args }) => String(args.query));
    expect(readSince).toHaveLength(readsAfter);
    for (const query of readSince) expect(query).toMatch(/memories_fts MATCH/);
  });

  it("goes on without every part it cannot read, but fails when the default product cannot be read", async () => {
    host().fail("plugin:sql|select", "database is locked");
    const messages = conversation(2);

    await expect(
      build({ baseSystemPrompt: "Base.", conversationMessages: messages, sessionProductId: "prod_1" }),
    ).resolves.toEqual({
      systemPrompt: "Base.",
      history: messages,
      newSummaryText: null,
      newSummaryUpToIndex: null,
    });
    expect(logged("error")).toContain("Memory search failed silently:");

    await expect(build({ baseSystemPrompt: "Base." })).rejects.toBe("database is locked");
    expect(logged("error")).toContain("Failed to get default product:");
  });
});
