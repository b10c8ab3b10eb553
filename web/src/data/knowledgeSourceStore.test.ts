import { describe, expect, it } from "vitest";

import {
  addKnowledgeSource,
  deleteKnowledgeSource,
  getKnowledgeSources,
  getProductSources,
  linkSourceToProduct,
  type NewKnowledgeSource,
  setKnowledgeSourceActive,
  updateKnowledgeSource,
} from "@/data/knowledgeSourceStore";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const sql = (query: string) => host().sql.database.exec(query);

function source(title: string, changes: Partial<NewKnowledgeSource> = {}): NewKnowledgeSource {
  return {
    title,
    description: `What ${title} says`,
    source_type: "url",
    source_value: `https://example.com/${title}`,
    ...changes,
  };
}

const titles = (sources: { title: string }[]) => sources.map((each) => each.title).sort();

describe("KnowledgeSourceStore", () => {
  it("adds an active source with a new id and lists the newest first", async () => {
    const pricing = await addKnowledgeSource(source("pricing"));
    expect(pricing).toEqual({
      id: expect.stringMatching(/^rag_\d{13}_[0-9a-z]{1,7}$/) as unknown,
      ...source("pricing"),
      is_active: true,
      created_at: expect.any(Number) as unknown,
      updated_at: expect.any(Number) as unknown,
    });
    const manual = await addKnowledgeSource(
      source("manual", { source_type: "file", source_value: "/docs/a.pdf" }),
    );
    sql(`UPDATE rag_sources SET created_at = 1 WHERE id = '${pricing.id}'`);
    await expect(getKnowledgeSources()).resolves.toMatchObject([{ id: manual.id }, { id: pricing.id }]);
  });

  it("refuses a type other than url or file with SQLite's message", async () => {
    await expect(addKnowledgeSource(source("folder", { source_type: "folder" as "file" }))).rejects.toMatch(
      /CHECK constraint failed/,
    );
  });

  it("updates only the given fields and answers the source unchanged without any", async () => {
    const { id } = await addKnowledgeSource(source("pricing"));
    await setKnowledgeSourceActive(id, false);
    const updated = await updateKnowledgeSource(id, { title: "prices", source_value: undefined });
    expect(updated).toMatchObject({
      title: "prices",
      source_value: "https://example.com/pricing",
      is_active: false,
    });
    await expect(updateKnowledgeSource(id, {})).resolves.toEqual(updated);
    await expect(updateKnowledgeSource("rag_404", { title: "x" })).rejects.toThrow(
      "Knowledge source not found: rag_404",
    );
  });

  it("offers a product only its active linked sources; switching one off moves its updated_at", async () => {
    sql("INSERT INTO products (id) VALUES ('prod_a'), ('prod_b')");
    const pricing = await addKnowledgeSource(source("pricing"));
    const manual = await addKnowledgeSource(source("manual"));
    await linkSourceToProduct("prod_a", pricing.id, "general");
    await linkSourceToProduct("prod_a", manual.id, "general");
    await linkSourceToProduct("prod_b", manual.id, "technical");
    expect(titles(await getProductSources("prod_a"))).toEqual(["manual", "pricing"]);

    sql(`UPDATE rag_sources SET updated_at = 0`);
    await setKnowledgeSourceActive(manual.id, false);
    await setKnowledgeSourceActive("rag_404", false);
    expect(titles(await getProductSources("prod_a"))).toEqual(["pricing"]);
    await expect(getProductSources("prod_b")).resolves.toEqual([]);
    const all = await getKnowledgeSources();
    expect(all.find((each) => each.id === manual.id)).toMatchObject({ is_active: false });
    expect(all.find((each) => each.id === manual.id)?.updated_at).toBeGreaterThan(0);
  });

  it("refuses a second link of the same pair and links to ids that do not exist", async () => {
    sql("INSERT INTO products (id) VALUES ('prod_a')");
    const { id } = await addKnowledgeSource(source("pricing"));
    await linkSourceToProduct("prod_a", id, "general");
    await expect(linkSourceToProduct("prod_a", id, "pricing")).rejects.toMatch(/UNIQUE constraint failed/);
    await expect(linkSourceToProduct("prod_404", id, "general")).rejects.toBe(
      "FOREIGN KEY constraint failed",
    );
  });

  it("drops the links of a deleted source or product, leaving the other side", async () => {
    sql("INSERT INTO products (id) VALUES ('prod_a'), ('prod_b')");
    const pricing = await addKnowledgeSource(source("pricing"));
    const manual = await addKnowledgeSource(source("manual"));
    await linkSourceToProduct("prod_a", pricing.id, "general");
    await linkSourceToProduct("prod_b", manual.id, "general");

    await expect(deleteKnowledgeSource(pricing.id)).resolves.toBe(true);
    await expect(deleteKnowledgeSource(pricing.id)).resolves.toBe(false);
    await expect(getProductSources("prod_a")).resolves.toEqual([]);
    sql("DELETE FROM products WHERE id = 'prod_b'");
    await expect(getProductSources("prod_b")).resolves.toEqual([]);
    expect(titles(await getKnowledgeSources())).toEqual(["manual"]);
  });
});
