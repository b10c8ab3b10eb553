import type { NewProduct, Product } from "@/data/businessStore";
import type { KnowledgeSource, NewKnowledgeSource } from "@/data/knowledgeSourceStore";

/** A file chosen in the product dialog; the key tells two choices of the same file apart. */
export interface Attachment {
  key: number;
  file: File;
}

/** The steps that one save of the dialog has already done, so that trying again does none of them twice. */
export interface SaveProgress {
  /** The product the first try created, which later tries update. */
  productId: string | null;
  documents: Map<number, { path?: string; sourceId?: string; linked?: boolean }>;
}

export function newSaveProgress(): SaveProgress {
  return { productId: null, documents: new Map() };
}

export interface SaveSteps {
  createProduct: (form: NewProduct) => Promise<Product>;
  updateProduct: (id: string, form: NewProduct) => Promise<Product>;
  writeDocument: (file: File) => Promise<string>;
  addSource: (source: NewKnowledgeSource) => Promise<KnowledgeSource>;
  linkSource: (productId: string, sourceId: string) => Promise<void>;
}

export interface SaveRequest {
  form: NewProduct;
  /** The product being edited; none for a new one. */
  editing: Product | null;
  attachments: readonly Attachment[];
  /** Descriptions by file name: files of the same name share one. */
  descriptions: Readonly<Record<string, string>>;
}

/**
 * Saves the product, then stores each attached document, registers it as a knowledge source and links it to
 * the product, in order. A failure stops there; the progress keeps what was done, so the next try with the
 * same progress finishes the rest without a second product, file, source or link.
 */
export async function saveProductWithDocuments(
  { form, editing, attachments, descriptions }: SaveRequest,
  progress: SaveProgress,
  steps: SaveSteps,
): Promise<Product> {
  const knownId = editing?.id ?? progress.productId;
  const saved = knownId ? await steps.updateProduct(knownId, form) : await steps.createProduct(form);
  progress.productId = saved.id;

  for (const { key, file } of attachments) {
    const done = progress.documents.get(key) ?? {};
    progress.documents.set(key, done);
    done.path ??= await steps.writeDocument(file);
    if (!done.sourceId) {
      const source = await steps.addSource({
        title: file.name,
        description: descriptions[file.name] || `Document for ${form.name}`,
        source_type: "file",
        source_value: done.path,
      });
      done.sourceId = source.id;
    }
    if (!done.linked) {
      await steps.linkSource(saved.id, done.sourceId);
      done.linked = true;
    }
  }
  return saved;
}
