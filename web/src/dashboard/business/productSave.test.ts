import { describe, expect, it } from "vitest";

import { createProduct, getProducts, type NewProduct, updateProduct } from "@/data/businessStore";
import { addKnowledgeSource, getProductSources, linkSourceToProduct } from "@/data/knowledgeSourceStore";
import { ProductDocumentWriter } from "@/dashboard/business/productDocumentWriter";
import {
  type Attachment,
  newSaveProgress,
  saveProductWithDocuments,
  type SaveSteps,
} from "@/dashboard/business/productSave";
import type { CommandArgs } from "@test/fakeHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");
const DATA = "/data/com.brennic.Talvero";

const form: NewProduct = {
  name: "  Acme CRM ",
  tagline: "",
  description: "",
  pricing: "",
  target_persona: "",
  proof_points: "",
  key_features: [],
  use_cases: [],
};

const steps: SaveSteps = {
  createProduct,
  updateProduct,
  writeDocument: ProductDocumentWriter.write,
  addSource: addKnowledgeSource,
  linkSource: (productId, sourceId) => linkSourceToProduct(productId, sourceId, "general"),
};

function attach(...names: string[]): Attachment[] {
  return names.map((name, key) => ({ key, file: new File([`${name} body`], name) }));
}

/** A documents folder that, like the host's, refuses to replace a file; `failing` names fail once each. */
function documentsFolder(failing: string[] = []) {
  const files = new Map<string, string>();
  const pending = new Set(failing);
  host()
    .answer("plugin:path|resolve_directory", DATA)
    .answer("plugin:fs|mkdir", null)
    .answer("plugin:fs|write_file", ({ path }: CommandArgs) => {
      const name = String(path);
      const chosen = failing.find((each) => name.endsWith(`_${each}`));
      if (chosen && pending.delete(chosen)) throw new Error("Failed to write file: No space left on device");
      if (files.has(name)) throw new Error("Failed to write file: File exists");
      files.set(name, "");
    });
  return files;
}

describe("saving a product with documents", () => {
  it("registers each document as a file source of the product, the description falling back to the name", async () => {
    const files = documentsFolder();
    const saved = await saveProductWithDocuments(
      {
        form,
        editing: null,
        attachments: attach("a.pdf", "b.txt"),
        descriptions: { "b.txt": "Pricing tiers" },
      },
      newSaveProgress(),
      steps,
    );
    expect(saved.name).toBe("  Acme CRM ");
    const sources = await getProductSources(saved.id);
    expect(
      sources.map(({ title, description, source_type }) => ({ title, description, source_type })),
    ).toEqual(
      expect.arrayContaining([
        { title: "a.pdf", description: "Document for   Acme CRM ", source_type: "file" },
        { title: "b.txt", description: "Pricing tiers", source_type: "file" },
      ]),
    );
    expect(sources.map((source) => source.source_value).sort()).toEqual([...files.keys()].sort());
    const links = host().sql.database.prepare("SELECT purpose, is_primary FROM product_rag_links").all();
    expect(links).toEqual([
      { purpose: "general", is_primary: 0 },
      { purpose: "general", is_primary: 0 },
    ]);
  });

  it("finishes a failed save on the next try without a second product, file, source or link", async () => {
    const files = documentsFolder(["b.txt"]);
    const progress = newSaveProgress();
    const request = { form, editing: null, attachments: attach("a.pdf", "b.txt"), descriptions: {} };

    await expect(saveProductWithDocuments(request, progress, steps)).rejects.toThrow(
      "No space left on device",
    );
    expect(await getProducts()).toHaveLength(1);
    expect(files.size).toBe(1);

    const saved = await saveProductWithDocuments(
      { ...request, form: { ...form, pricing: "$99" } },
      progress,
      steps,
    );
    expect(await getProducts()).toEqual([expect.objectContaining({ id: saved.id, pricing: "$99" })]);
    expect(files.size).toBe(2);
    expect(await getProductSources(saved.id)).toHaveLength(2);
    const counted = (table: string) =>
      host().sql.database.prepare(`SELECT count(*) AS n FROM ${table}`).get() as { n: number };
    expect(counted("rag_sources").n).toBe(2);
    expect(counted("product_rag_links").n).toBe(2);
  });

  it("stores the same file chosen twice as two documents, and adds new ones beside an edited product's", async () => {
    documentsFolder();
    const product = await createProduct(form);
    const file = new File(["same"], "deck.pdf");
    await saveProductWithDocuments(
      {
        form,
        editing: product,
        attachments: [
          { key: 0, file },
          { key: 1, file },
        ],
        descriptions: {},
      },
      newSaveProgress(),
      steps,
    );
    expect(await getProducts()).toHaveLength(1);
    expect(await getProductSources(product.id)).toHaveLength(2);
  });
});
