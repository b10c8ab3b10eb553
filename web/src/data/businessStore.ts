import { assignmentsOf } from "@/data/assignments";
import { getDatabase } from "@/data/database";
import { makeId } from "@/data/ids";
import { logged } from "@/data/logged";
import { readJsonList } from "@/data/jsonList";

/** The user's own company: the one row "default" of the profile table. */
export interface BusinessInfo {
  id: string;
  company_name: string;
  industry: string;
  website: string;
  description: string;
  target_customer: string;
  value_prop: string;
  company_size: string;
  created_at: number;
  updated_at: number;
}

const PROFILE_FIELDS = [
  "company_name",
  "industry",
  "website",
  "description",
  "target_customer",
  "value_prop",
  "company_size",
] as const;

export type BusinessInfoChanges = Partial<Pick<BusinessInfo, (typeof PROFILE_FIELDS)[number]>>;

/** Something the user sells. At most one active product holds the default flag. */
export interface Product {
  id: string;
  name: string;
  tagline: string;
  description: string;
  pricing: string;
  key_features: string[];
  use_cases: string[];
  target_persona: string;
  proof_points: string;
  isDefault: boolean;
  isArchived: boolean;
  created_at: number;
  updated_at: number;
}

const CONTENT_FIELDS = [
  "name",
  "tagline",
  "description",
  "pricing",
  "key_features",
  "use_cases",
  "target_persona",
  "proof_points",
] as const;

type ContentField = (typeof CONTENT_FIELDS)[number];

export type NewProduct = Omit<Pick<Product, ContentField>, "key_features" | "use_cases"> &
  Partial<Pick<Product, "key_features" | "use_cases">>;
export type ProductChanges = Partial<Pick<Product, ContentField>>;

type ProductRow = Omit<Product, "key_features" | "use_cases" | "isDefault" | "isArchived"> & {
  key_features: string;
  use_cases: string;
  is_default: number;
  is_archived: number;
};

function toProduct({ is_default, is_archived, ...row }: ProductRow): Product {
  return {
    ...row,
    key_features: readJsonList(row.key_features, () =>
      console.error(`Failed to parse key_features for product ${row.id}`),
    ),
    use_cases: readJsonList(row.use_cases, () =>
      console.error(`Failed to parse use_cases for product ${row.id}`),
    ),
    isDefault: is_default === 1,
    isArchived: is_archived === 1,
  };
}

const productNotFound = (id: string) => new Error(`Product not found: ${id}`);

function requireProductId(id: string): void {
  if (!id) throw new Error("Product id is required");
}

export function getBusinessInfo(): Promise<BusinessInfo> {
  return logged("Failed to get business info:", async () => {
    const database = await getDatabase();
    const [row] = await database.select<BusinessInfo>("SELECT * FROM business_info WHERE id = 'default'");
    if (!row) throw new Error("business_info default row not found");
    return row;
  });
}

/** Writes the given profile fields as they are (no trimming) and answers the profile; other keys are ignored. */
export async function updateBusinessInfo(changes: BusinessInfoChanges): Promise<BusinessInfo> {
  const assignments = assignmentsOf(PROFILE_FIELDS, changes);
  if (assignments) {
    await logged("Failed to update business info:", async () => {
      const database = await getDatabase();
      await database.execute(
        `UPDATE business_info SET ${assignments.clause} WHERE id = 'default'`,
        assignments.values,
      );
    });
  }
  return getBusinessInfo();
}

/** The business form's save. */
export function saveBusinessInfo(changes: BusinessInfoChanges): Promise<BusinessInfo> {
  return updateBusinessInfo(changes);
}

/** The products that are not archived: the default first, then the oldest first. */
export function getProducts(): Promise<Product[]> {
  return logged("Failed to get products:", async () => {
    const database = await getDatabase();
    const rows = await database.select<ProductRow>(
      "SELECT * FROM products WHERE is_archived = 0 ORDER BY is_default DESC, created_at ASC",
    );
    return rows.map(toProduct);
  });
}

/** The product, archived or not, or null. */
export async function getProduct(id: string): Promise<Product | null> {
  if (!id) return null;
  return logged(`Failed to get product ${id}:`, async () => {
    const database = await getDatabase();
    const [row] = await database.select<ProductRow>("SELECT * FROM products WHERE id = ?", [id]);
    return row ? toProduct(row) : null;
  });
}

/** The flagged active product, else the oldest active one, else null. */
export function getDefaultProduct(): Promise<Product | null> {
  return logged("Failed to get default product:", async () => {
    const database = await getDatabase();
    // The flagged product, else the oldest active one, in one query: every answer turn waits for it.
    const [chosen] = await database.select<ProductRow>(
      "SELECT * FROM products WHERE is_archived = 0 ORDER BY is_default = 1 DESC, created_at ASC LIMIT 1",
    );
    return chosen ? toProduct(chosen) : null;
  });
}

/** Stores a new product; it becomes the default when no other product is active. */
export function createProduct(product: NewProduct): Promise<Product> {
  const id = makeId("prod", 7);
  return logged("Failed to create product:", async () => {
    const database = await getDatabase();
    const [counted] = await database.select<{ active: number }>(
      "SELECT count(*) AS active FROM products WHERE is_archived = 0",
    );
    await database.execute(
      `INSERT INTO products (id, ${CONTENT_FIELDS.join(", ")}, is_default, is_archived)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)`,
      [
        id,
        ...CONTENT_FIELDS.map((field) => encodeContent(field, product[field])),
        counted?.active === 0 ? 1 : 0,
      ],
    );
    const created = await getProduct(id);
    if (!created) throw new Error("Failed to retrieve product after creation");
    return created;
  });
}

function encodeContent(field: ContentField, value: unknown) {
  if (field === "key_features" || field === "use_cases") return JSON.stringify(value ?? []);
  // An absent text goes in as NULL, which the table refuses.
  return (value ?? null) as string | null;
}

/** Writes the given content fields (never the flags) and answers the stored product. */
export async function updateProduct(id: string, changes: ProductChanges): Promise<Product> {
  requireProductId(id);
  const assignments = assignmentsOf(CONTENT_FIELDS, changes, encodeContent);
  if (!assignments) {
    const stored = await getProduct(id);
    if (!stored) throw productNotFound(id);
    return stored;
  }
  return logged(`Failed to update product ${id}:`, async () => {
    const database = await getDatabase();
    const { rowsAffected } = await database.execute(
      `UPDATE products SET ${assignments.clause} WHERE id = ?`,
      [...assignments.values, id],
    );
    if (rowsAffected === 0) throw productNotFound(id);
    const updated = await getProduct(id);
    if (!updated) throw new Error("Failed to retrieve product after update");
    return updated;
  });
}

/** Makes the product (archived or not) the only one flagged; an unknown id changes no flag. */
export async function setDefaultProduct(id: string): Promise<void> {
  requireProductId(id);
  await logged(`Failed to set default product ${id}:`, async () => {
    const database = await getDatabase();
    // One statement, so the flags change together or not at all.
    const { rowsAffected } = await database.execute(
      "UPDATE products SET is_default = (id = ?) WHERE EXISTS (SELECT 1 FROM products WHERE id = ?)",
      [id, id],
    );
    if (rowsAffected === 0) throw productNotFound(id);
  });
}

// After an archive: when products remain active and none of them is flagged, flag the oldest and clear
// every other flag. Guarded by the archived id, so that an unknown id hands nothing over.
const HAND_OVER_DEFAULT = `
  UPDATE products
  SET is_default = (id = (SELECT id FROM products WHERE is_archived = 0 ORDER BY created_at ASC LIMIT 1))
  WHERE EXISTS (SELECT 1 FROM products WHERE id = ?)
    AND EXISTS (SELECT 1 FROM products WHERE is_archived = 0)
    AND NOT EXISTS (SELECT 1 FROM products WHERE is_archived = 0 AND is_default = 1)`;

/** Hides the product and hands its default flag to the oldest remaining product, in one transaction. */
export async function archiveProduct(id: string): Promise<void> {
  requireProductId(id);
  await logged(`Failed to archive product ${id}:`, async () => {
    const database = await getDatabase();
    const [archived] = await database.batch([
      { query: "UPDATE products SET is_archived = 1, is_default = 0 WHERE id = ?", values: [id] },
      { query: HAND_OVER_DEFAULT, values: [id] },
    ]);
    if (archived?.rowsAffected === 0) throw productNotFound(id);
  });
}

/**
 * Deletes the product with its knowledge links and the playbook cards made for it alone, in one transaction;
 * cards for every product stay. No other product is made the default.
 */
export async function deleteProduct(id: string): Promise<void> {
  requireProductId(id);
  await logged(`Failed to delete product ${id}:`, async () => {
    const database = await getDatabase();
    // The cards name their product without a foreign key, so nothing else removes them.
    await database.batch([
      { query: "DELETE FROM playbook_objections WHERE product_id = ?", values: [id] },
      { query: "DELETE FROM playbook_competitors WHERE product_id = ?", values: [id] },
      { query: "DELETE FROM products WHERE id = ?", values: [id] },
    ]);
  });
}
