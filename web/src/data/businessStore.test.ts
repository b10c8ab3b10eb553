import { describe, expect, it } from "vitest";

import {
  archiveProduct,
  type BusinessInfoChanges,
  createProduct,
  deleteProduct,
  getBusinessInfo,
  getDefaultProduct,
  getProduct,
  getProducts,
  type NewProduct,
  type Product,
  type ProductChanges,
  saveBusinessInfo,
  setDefaultProduct,
  updateBusinessInfo,
  updateProduct,
} from "@/data/businessStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();
const sql = (query: string) => host().sql.database.exec(query);

function newProduct(name: string, changes: Partial<NewProduct> = {}): NewProduct {
  return {
    name,
    tagline: `${name} tagline`,
    description: "",
    pricing: "$10",
    target_persona: "CFOs",
    proof_points: "",
    ...changes,
  };
}

/** Products created one second apart, oldest first, as the table's creation times count whole seconds. */
async function products(...names: string[]): Promise<Product[]> {
  const created = [];
  for (const [index, name] of names.entries()) {
    const product = await createProduct(newProduct(name));
    sql(`UPDATE products SET created_at = ${(index + 1) * 1000} WHERE id = '${product.id}'`);
    created.push(product);
  }
  return created;
}

const flagged = () => host().sql.database.prepare("SELECT name FROM products WHERE is_default = 1").all();
const names = async () => (await getProducts()).map((product) => product.name);

describe("business profile", () => {
  it("reads the seeded profile and writes the given fields as they are", async () => {
    await expect(getBusinessInfo()).resolves.toMatchObject({ id: "default", company_name: "", website: "" });
    const saved = await saveBusinessInfo({ website: "  acme.io ", company_size: "50", industry: undefined });
    expect(saved).toMatchObject({ website: "  acme.io ", company_size: "50", industry: "" });
  });

  it.each<[string, BusinessInfoChanges]>([
    ["an empty change set", {}],
    ["only keys outside the profile", { id: "other", created_at: 5, ceo: "x" } as BusinessInfoChanges],
  ])("answers the stored profile without writing for %s", async (_case, changes) => {
    await updateBusinessInfo(changes);
    expect(host().callsOf("plugin:sql|execute")).toEqual([]);
  });

  it("fails to read and to save when the profile row is missing", async () => {
    sql("DELETE FROM business_info");
    await expect(getBusinessInfo()).rejects.toThrow("business_info default row not found");
    await expect(updateBusinessInfo({ industry: "SaaS" })).rejects.toThrow(
      "business_info default row not found",
    );
    expect(logged("error")).toEqual(["Failed to get business info:", "Failed to get business info:"]);
  });
});

describe("products", () => {
  it("creates a product with a new id, its lists and the default flag for the first only", async () => {
    const first = await createProduct(newProduct("Alpha", { key_features: ["fast"] }));
    expect(first).toMatchObject({
      name: "Alpha",
      key_features: ["fast"],
      use_cases: [],
      isDefault: true,
      isArchived: false,
    });
    expect(first.id).toMatch(/^prod_\d{13}_[0-9a-z]{1,7}$/);
    await expect(createProduct(newProduct("Beta"))).resolves.toMatchObject({ isDefault: false });
  });

  it("refuses a product without a required text", async () => {
    const withoutPricing = { ...newProduct("Alpha"), pricing: undefined } as unknown as NewProduct;
    await expect(createProduct(withoutPricing)).rejects.toMatch("NOT NULL constraint failed");
    expect(logged("error")).toEqual(["Failed to create product:"]);
  });

  it("lists the default first, then the oldest first, and leaves archived ones out", async () => {
    const [, beta, gamma] = await products("Alpha", "Beta", "Gamma");
    await setDefaultProduct(gamma!.id);
    expect(await names()).toEqual(["Gamma", "Alpha", "Beta"]);
    expect(flagged()).toEqual([{ name: "Gamma" }]);
    await archiveProduct(beta!.id);
    expect(await names()).toEqual(["Gamma", "Alpha"]);
    expect(flagged()).toEqual([{ name: "Gamma" }]);
    await expect(getProduct(beta!.id)).resolves.toMatchObject({ isArchived: true });
  });

  it("hands the default to the oldest remaining product on archive, and to none when none remains", async () => {
    const [alpha, beta, gamma] = await products("Alpha", "Beta", "Gamma");
    await archiveProduct(alpha!.id);
    expect(flagged()).toEqual([{ name: "Beta" }]);
    await archiveProduct(gamma!.id);
    expect(flagged()).toEqual([{ name: "Beta" }]);
    await archiveProduct(beta!.id);
    expect(flagged()).toEqual([]);
    await expect(getDefaultProduct()).resolves.toBeNull();
  });

  it("counts the oldest active product as the default when none is flagged", async () => {
    const [alpha] = await products("Alpha", "Beta");
    await deleteProduct(alpha!.id);
    expect(flagged()).toEqual([]);
    await expect(getDefaultProduct()).resolves.toMatchObject({ name: "Beta", isDefault: false });
  });

  it("keeps the previous default when the new default does not exist", async () => {
    await products("Alpha", "Beta");
    await expect(setDefaultProduct("prod_404")).rejects.toThrow("Product not found: prod_404");
    expect(flagged()).toEqual([{ name: "Alpha" }]);
    expect(logged("error")).toEqual(["Failed to set default product prod_404:"]);
  });

  it("changes no flag when archiving an unknown id", async () => {
    const [alpha] = await products("Alpha", "Beta");
    await deleteProduct(alpha!.id);
    await expect(archiveProduct("prod_404")).rejects.toThrow("Product not found: prod_404");
    expect(flagged()).toEqual([]);
  });

  it("updates only the given content fields, never the flags", async () => {
    const [alpha] = await products("Alpha");
    const changes = { use_cases: ["demos"], pricing: "", isDefault: false } as Partial<NewProduct>;
    await expect(updateProduct(alpha!.id, changes)).resolves.toMatchObject({
      name: "Alpha",
      pricing: "",
      use_cases: ["demos"],
      isDefault: true,
    });
  });

  it.each<[string, ProductChanges]>([
    ["no change", {}],
    ["only unknown keys", { isArchived: true, colour: "red" } as ProductChanges],
  ])(
    "answers the product unchanged for %s without writing, and throws for an unknown id",
    async (_case, changes) => {
      const [alpha] = await products("Alpha");
      const stored = await getProduct(alpha!.id);
      const writes = host().callsOf("plugin:sql|execute").length;
      await expect(updateProduct(alpha!.id, changes)).resolves.toEqual(stored);
      await expect(updateProduct("prod_404", changes)).rejects.toThrow("Product not found: prod_404");
      expect(host().callsOf("plugin:sql|execute")).toHaveLength(writes);
    },
  );

  it("throws for an unknown id on update", async () => {
    await expect(updateProduct("prod_404", { name: "x" })).rejects.toThrow("Product not found: prod_404");
    expect(logged("error")).toEqual(["Failed to update product prod_404:"]);
  });

  it.each([
    ["updateProduct", () => updateProduct("", { name: "x" })],
    ["setDefaultProduct", () => setDefaultProduct("")],
    ["archiveProduct", () => archiveProduct("")],
    ["deleteProduct", () => deleteProduct("")],
  ])("%s refuses an empty id without logging", async (_name, call) => {
    await expect(call()).rejects.toThrow("Product id is required");
    expect(logged("error")).toEqual([]);
  });

  it("answers null for an empty or unknown id", async () => {
    await expect(getProduct("")).resolves.toBeNull();
    await expect(getProduct("prod_404")).resolves.toBeNull();
  });

  it("reads a list stored as text that is no JSON as empty and says so", async () => {
    const [alpha] = await products("Alpha");
    sql(`UPDATE products SET key_features = 'fast, cheap' WHERE id = '${alpha!.id}'`);
    await expect(getProduct(alpha!.id)).resolves.toMatchObject({ key_features: [] });
    expect(logged("error")).toEqual([`Failed to parse key_features for product ${alpha!.id}`]);
  });

  it("deletes the product's own playbook cards with it and keeps every other card", async () => {
    const [alpha, beta] = await products("Alpha", "Beta");
    const cards = [
      ["playbook_objections", "obj_a1", alpha!.id],
      ["playbook_objections", "obj_a2", alpha!.id],
      ["playbook_objections", "obj_all", null],
      ["playbook_objections", "obj_b", beta!.id],
      ["playbook_competitors", "comp_a", alpha!.id],
      ["playbook_competitors", "comp_all", null],
    ] as const;
    for (const [table, id, product] of cards) {
      host().sql.database.prepare(`INSERT INTO ${table} (id, product_id) VALUES (?, ?)`).run(id, product);
    }
    await deleteProduct(alpha!.id);
    const left = (table: string) =>
      host()
        .sql.database.prepare(`SELECT id FROM ${table} ORDER BY id`)
        .all()
        .map((card) => (card as { id: string }).id);
    expect(left("playbook_objections")).toEqual(["obj_all", "obj_b"]);
    expect(left("playbook_competitors")).toEqual(["comp_all"]);
    expect(await names()).toEqual(["Beta"]);
  });
});
