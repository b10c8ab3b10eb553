// A product saved as the products tab saves it reaches the next call turn's context: the product in the
// business section and its documents, read back from the documents folder, as retrieved knowledge.
import { beforeEach, expect, it, vi } from "vitest";

import { buildTurnContext } from "@/ai/context/contextBuilder";
import { SourceSelectionPrompt } from "@/ai/context/sourceRouter";
import { createProduct, updateProduct } from "@/data/businessStore";
import { addKnowledgeSource, linkSourceToProduct } from "@/data/knowledgeSourceStore";
import { ProductDocumentWriter } from "@/dashboard/business/productDocumentWriter";
import { newSaveProgress, saveProductWithDocuments } from "@/dashboard/business/productSave";
import { base64ToBytes } from "@/platform/base64";
import type { CommandArgs } from "@test/fakeHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("dashboard");
const model = scriptedModelPerTest(host);
beforeEach(() => void vi.spyOn(console, "debug").mockImplementation(() => {}));

it("puts a saved product and its two documents into a call turn's context", async () => {
  const folder = new Map<string, Uint8Array>();
  host()
    .answer("plugin:path|resolve_directory", "/data/com.brennic.Talvero")
    .answer("plugin:fs|mkdir", null)
    .answer("plugin:fs|write_file", ({ path, data }: CommandArgs) => {
      folder.set(String(path), base64ToBytes(String(data)));
    })
    .answer("plugin:fs|read_text_file", ({ path }: CommandArgs) =>
      new TextDecoder().decode(folder.get(String(path))),
    );
  // The routing request picks every source it is offered.
  model.answer(({ systemPrompt, userMessage }) =>
    systemPrompt.startsWith(SourceSelectionPrompt)
      ? JSON.stringify([...userMessage.matchAll(/^ID: (\S+)/gm)].map((match) => match[1]))
      : "",
  );

  await saveProductWithDocuments(
    {
      form: {
        name: "Acme CRM",
        tagline: "Close deals 30% faster",
        description: "",
        pricing: "Starting at $99/mo",
        target_persona: "",
        proof_points: "",
        key_features: ["Auto-fill"],
        use_cases: [],
      },
      editing: null,
      attachments: [
        { key: 0, file: new File(["Enterprise: 40k per year"], "prices.txt") },
        { key: 1, file: new File(["SSO and audit logs"], "security.md") },
      ],
      descriptions: { "prices.txt": "Enterprise pricing tiers" },
    },
    newSaveProgress(),
    {
      createProduct,
      updateProduct,
      writeDocument: ProductDocumentWriter.write,
      addSource: addKnowledgeSource,
      linkSource: (productId, sourceId) => linkSourceToProduct(productId, sourceId, "general"),
    },
  );

  const { systemPrompt } = await buildTurnContext({
    userInput: "Is it secure, and what does it cost?",
    conversationMessages: [],
    selectedProvider: { provider: "", variables: {} },
  });

  expect(systemPrompt).toContain(
    "Active product: Acme CRM — Close deals 30% faster\nPricing: Starting at $99/mo",
  );
  expect(systemPrompt).toContain("## Knowledge Source: prices.txt\n(local file)\n\nEnterprise: 40k per year");
  expect(systemPrompt).toContain("## Knowledge Source: security.md\n(local file)\n\nSSO and audit logs");
});
