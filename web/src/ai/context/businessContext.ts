import { type BusinessInfo, getBusinessInfo, getDefaultProduct, type Product } from "@/data/businessStore";

const HEADING = "## Business Context";
const FEATURES_SHOWN = 4;

/**
 * The business section: the company profile (when it names the company) and the default product, each
 * line only when its field is filled; "" when nothing is known or anything fails. The product here is always
 * the default one, whatever product the conversation is about; a caller that reads it anyway passes its read.
 */
export async function buildBusinessContext(
  defaultProduct: Promise<Product | null> = getDefaultProduct(),
): Promise<string> {
  try {
    const [info, product] = await Promise.allSettled([getBusinessInfo(), defaultProduct]);
    const lines = [
      HEADING,
      ...(info.status === "fulfilled" ? companyLines(info.value) : []),
      ...(product.status === "fulfilled" && product.value ? productLines(product.value) : []),
    ];
    return lines.length === 1 ? "" : lines.join("\n");
  } catch {
    return "";
  }
}

function companyLines(info: BusinessInfo): string[] {
  if (!info.company_name) return [];
  return [
    `Company: ${info.company_name}`,
    ...filled("Industry: ", info.industry),
    ...filled("What we sell: ", info.description),
    ...filled("Target customer: ", info.target_customer),
    ...filled("Value proposition: ", info.value_prop),
  ];
}

function productLines(product: Product): string[] {
  return [
    `Active product: ${product.name}${product.tagline ? ` — ${product.tagline}` : ""}`,
    ...filled("Pricing: ", product.pricing),
    ...filled("Key features: ", product.key_features.slice(0, FEATURES_SHOWN).join(", ")),
    ...filled("Proof: ", product.proof_points),
  ];
}

function filled(label: string, value: string): string[] {
  return value ? [`${label}${value}`] : [];
}
