import { describe, expect, it } from "vitest";

import {
  archiveProduct,
  createProduct,
  getDefaultProduct,
  getProducts,
  setDefaultProduct,
} from "@/data/businessStore";
import {
  createEmptyConversation,
  deleteAllConversations,
  getAllConversations,
  getConversation,
  saveConversation,
  updateConversation,
} from "@/data/conversationStore";
import type { Conversation } from "@/data/conversation";
import {
  addKnowledgeSource,
  getProductSources,
  linkSourceToProduct,
  setKnowledgeSourceActive,
} from "@/data/knowledgeSourceStore";
import { saveMemory, searchMemories } from "@/data/memoryStore";
import { createObjection, getEnabledObjections, toggleObjection } from "@/data/playbookStore";
import { addSystemPrompt, deleteSystemPrompt, updateSystemPrompt } from "@/data/systemPromptStore";
import { recordConsole } from "@test/consoleLog";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { installSqlPluginHost } from "@test/installSqlPluginHost";

// Set by CTest to the plugin on its line protocol; without it (a plain `npm test`) the suite is skipped.
const sqlPluginHost = process.env.TALVERO_SQL_STDIO_HOST;

recordConsole();

/** How a call ended: its value, or the text it failed with and whether it came as an Error or as text. */
async function outcome(call: Promise<unknown>) {
  try {
    return { value: await call };
  } catch (failure) {
    return failure instanceof Error
      ? { error: failure.message }
      : { rejectedWith: typeof failure, text: String(failure) };
  }
}

/** Replaces what differs from run to run (made ids, current times) by what it is. */
function stable(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(stable);
  if (value && typeof value === "object")
    return Object.fromEntries(Object.entries(value).map(([key, each]) => [key, stable(each)]));
  if (typeof value === "string") {
    return value
      .replace(
        /\b(mem|rag|prod|obj|comp|msg)_\d{13}_[0-9a-z]+(?:_[0-9a-f]+)?\b/g,
        (_id, prefix: string) => `${prefix}_<id>`,
      )
      .replace(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/, "<utc datetime>");
  }
  if (typeof value === "number" && value > 1e12) return "<now in ms>";
  // The seeded companion conversation is stamped in seconds when its database is migrated, and the two databases
  // of this test are not migrated within the same second.
  if (typeof value === "number" && value > 1e9) return "<now in s>";
  return value;
}

/** One pass over every store, through the paths where the bridge's answers and failures matter. */
async function storeScenario() {
  const call: Conversation = {
    id: "conv_e2e",
    title: "Discovery call",
    createdAt: 1_000,
    updatedAt: 2_000,
    messages: [
      { id: "m1", role: "user", content: "Price? 😀 \u00e9", timestamp: 1_500 },
      {
        id: "m2",
        role: "assistant",
        content: "",
        timestamp: 1_600,
        attachedFiles: [{ id: "1", name: "s.png", type: "image/png", base64: "iVBO", size: 4 }],
      },
    ],
  };
  const product = await createProduct({
    name: "Alpha",
    tagline: "",
    description: "",
    pricing: "$1",
    target_persona: "",
    proof_points: "",
    key_features: ["fast"],
  });
  const second = await createProduct({ ...product, name: "Beta" });
  const source = await addKnowledgeSource({
    title: "Prices",
    description: "The price list",
    source_type: "url",
    source_value: "https://example.com",
  });
  return stable({
    empty: await createEmptyConversation("conv_empty", "Empty", "Hi", product.id, "de"),
    saved: await outcome(saveConversation(call)),
    failedRewrite: await outcome(
      updateConversation({ ...call, messages: [call.messages[0]!, call.messages[0]!] }),
    ),
    unknownRewrite: await outcome(updateConversation({ ...call, id: "conv_404" })),
    read: await getConversation("conv_e2e"),
    listed: (await getAllConversations()).map(({ id, updatedAt, messages }) => [
      id,
      updatedAt,
      messages.length,
    ]),
    prompt: await addSystemPrompt(" Closer ", "Ask"),
    promptRenamed: await updateSystemPrompt(1, { name: "Opener" }),
    promptMissing: await outcome(deleteSystemPrompt(99)),
    memory: await saveMemory({
      content: `${"x".repeat(199)}😀`,
      source_conversation_id: "conv_e2e",
      tags: ["pricing"],
      importance: 2,
    }),
    memoryFound: await searchMemories("budget OR pricing OR follow-up"),
    linked: await linkSourceToProduct(product.id, source.id, "general"),
    linkTwice: await outcome(linkSourceToProduct(product.id, source.id, "general")),
    wrongType: await outcome(addKnowledgeSource({ ...source, source_type: "folder" as "url" })),
    sources: await getProductSources(product.id),
    switchedOff: await setKnowledgeSourceActive(source.id, false),
    sourcesAfter: await getProductSources(product.id),
    noSuchDefault: await outcome(setDefaultProduct("prod_404")),
    archived: await archiveProduct(product.id),
    defaultAfter: await getDefaultProduct(),
    products: (await getProducts()).map(({ id, isDefault }) => [id === second.id, isDefault]),
    objections: [
      await createObjection({ trigger_phrase: "Too expensive", label: "Price", rebuttals: ["ROI"] }),
      await createObjection({ trigger_phrase: "Later", label: "Timing", product_id: product.id }),
    ],
    toggled: await toggleObjection("missing", false),
    enabledForNone: await getEnabledObjections(null),
    deletedAll: await deleteAllConversations(),
    afterDelete: await getAllConversations(),
  });
}

describe.skipIf(!sqlPluginHost)("the stores on the host's own SQL plugin", () => {
  it("get the same answers and failures as from the web tests' fake bridge", async () => {
    const uninstallFake = installFakeHost(new FakeHost());
    const onFake = await storeScenario().finally(uninstallFake);

    const uninstallPlugin = installSqlPluginHost(sqlPluginHost!);
    const onPlugin = await storeScenario().finally(uninstallPlugin);

    expect(onPlugin).toEqual(onFake);
    // The scenario did reach the interesting answers, on both.
    expect(onFake).toMatchObject({
      failedRewrite: { rejectedWith: "string", text: "UNIQUE constraint failed: messages.id" },
      unknownRewrite: { error: "Conversation not found" },
      read: { messages: [{ id: "m1" }, { id: "m2", attachedFiles: [{ name: "s.png" }] }] },
      memory: { content: "x".repeat(199) },
      noSuchDefault: { error: "Product not found: prod_404" },
    });
  });
});
