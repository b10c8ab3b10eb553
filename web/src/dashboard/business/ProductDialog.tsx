import { useRef, useState } from "react";
import { FileTextIcon, UploadIcon, XIcon } from "lucide-react";

import type { NewProduct, Product } from "@/data/businessStore";
import { FormField } from "@/dashboard/FormField";
import { textFieldBinder } from "@/dashboard/textFieldBinder";
import { useBusyAction } from "@/dashboard/useBusyAction";
import {
  type KnowledgeSource,
  linkSourceToProduct,
  type NewKnowledgeSource,
} from "@/data/knowledgeSourceStore";
import { ItemListField, RemoveItemButton } from "@/dashboard/ItemInput";
import { ProductDocumentWriter } from "@/dashboard/business/productDocumentWriter";
import { type Attachment, newSaveProgress, saveProductWithDocuments } from "@/dashboard/business/productSave";
import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";
import { Textarea } from "@/ui/Textarea";

export const ACCEPTED_DOCUMENT_TYPES = ".pdf,.txt,.md,.doc,.docx,.csv";

const EMPTY_FORM: NewProduct = {
  name: "",
  tagline: "",
  description: "",
  pricing: "",
  target_persona: "",
  proof_points: "",
  key_features: [],
  use_cases: [],
};

function formOf(product: Product | null): NewProduct {
  if (!product) return EMPTY_FORM;
  const { name, tagline, description, pricing, target_persona, proof_points } = product;
  return {
    name,
    tagline,
    description,
    pricing,
    target_persona,
    proof_points,
    key_features: [...product.key_features],
    use_cases: [...product.use_cases],
  };
}

export type ProductDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The product to edit; none for a new one. */
  product: Product | null;
  /** The products hook's saving mark. */
  isSaving: boolean;
  onCreate: (form: NewProduct) => Promise<Product>;
  onUpdate: (id: string, form: NewProduct) => Promise<Product>;
  addSource: (source: NewKnowledgeSource) => Promise<KnowledgeSource>;
};

type ChipListProps = {
  label: string;
  placeholder: string;
  items: string[];
  onChange: (items: string[]) => void;
  disabled: boolean;
};

function ChipList(props: ChipListProps) {
  const { items, onChange, disabled } = props;
  return (
    <ItemListField {...props}>
      <div className="flex flex-wrap gap-1">
        {items.map((item, index) => (
          <Badge key={index} variant="secondary" className="gap-1 pr-1">
            {item}
            <RemoveItemButton items={items} index={index} onChange={onChange} disabled={disabled} />
          </Badge>
        ))}
      </div>
    </ItemListField>
  );
}

/** What the dialog holds while it is open; made afresh each time it opens or its product changes. */
function ProductDialogBody({
  onOpenChange,
  product,
  isSaving,
  onCreate,
  onUpdate,
  addSource,
}: ProductDialogProps) {
  const [form, setForm] = useState<NewProduct>(() => formOf(product));
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const [descriptions, setDescriptions] = useState<Record<string, string>>({});
  const { isBusy, run } = useBusyAction((failure) =>
    console.error("Failed to save product with documents:", failure),
  );
  const nextKey = useRef(0);
  const progress = useRef(newSaveProgress());
  const picker = useRef<HTMLInputElement>(null);

  const disabled = isBusy || isSaving;
  const isEditing = product !== null;
  const text = textFieldBinder(form, setForm, disabled);

  const choose = (files: FileList | null) => {
    const chosen = Array.from(files ?? [], (file) => ({ key: nextKey.current++, file }));
    setAttachments((current) => [...current, ...chosen]);
  };
  const drop = (attachment: Attachment) => {
    setAttachments((current) => current.filter((each) => each.key !== attachment.key));
    setDescriptions((current) => {
      const kept = { ...current };
      delete kept[attachment.file.name];
      return kept;
    });
  };

  const save = () =>
    run(async () => {
      await saveProductWithDocuments(
        { form, editing: product, attachments, descriptions },
        progress.current,
        {
          createProduct: onCreate,
          updateProduct: onUpdate,
          writeDocument: ProductDocumentWriter.write,
          addSource,
          linkSource: (productId, sourceId) => linkSourceToProduct(productId, sourceId, "general"),
        },
      );
      onOpenChange(false);
    });

  return (
    <>
      <div className="flex max-h-[60vh] flex-col gap-4 overflow-y-auto pr-1">
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField label="Product Name *">
            {(id) => <Input id={id} placeholder="Acme CRM" {...text("name")} />}
          </FormField>
          <FormField label="Tagline">
            {(id) => <Input id={id} placeholder="Close deals 30% faster" {...text("tagline")} />}
          </FormField>
        </div>
        <FormField label="Description">
          {(id) => (
            <Textarea
              id={id}
              placeholder="What does this product do and who is it for?"
              {...text("description")}
            />
          )}
        </FormField>
        <div className="grid gap-4 sm:grid-cols-2">
          <FormField label="Pricing">
            {(id) => <Input id={id} placeholder="Starting at $99/mo" {...text("pricing")} />}
          </FormField>
          <FormField label="Target Persona">
            {(id) => (
              <Input id={id} placeholder="VP Sales, B2B SaaS 10-200 employees" {...text("target_persona")} />
            )}
          </FormField>
        </div>
        <ChipList
          label="Key Features"
          placeholder="Add a feature..."
          items={form.key_features ?? []}
          onChange={(key_features) => setForm((current) => ({ ...current, key_features }))}
          disabled={disabled}
        />
        <ChipList
          label="Use Cases"
          placeholder="Add a use case..."
          items={form.use_cases ?? []}
          onChange={(use_cases) => setForm((current) => ({ ...current, use_cases }))}
          disabled={disabled}
        />
        <FormField label="Proof Points / ROI">
          {(id) => (
            <Textarea
              id={id}
              placeholder="Customers save 2 hours/day on CRM entry. Average deal size increases 22% in first 90 days."
              {...text("proof_points")}
            />
          )}
        </FormField>
        <div className="flex flex-col gap-2">
          <Label>Product Documents</Label>
          <p className="text-xs text-muted-foreground">
            Upload PDFs, docs, or URLs to give AI deep knowledge about this product. The AI will automatically
            fetch these when relevant during calls.
          </p>
          <input
            ref={picker}
            type="file"
            multiple
            accept={ACCEPTED_DOCUMENT_TYPES}
            className="hidden"
            data-testid="document-picker"
            onChange={(event) => {
              choose(event.target.files);
              // Cleared so that choosing the same file again is seen as a new choice.
              event.target.value = "";
            }}
          />
          <div>
            <Button
              type="button"
              variant="outline"
              size="sm"
              disabled={disabled}
              onClick={() => picker.current?.click()}
            >
              <UploadIcon />
              Upload Files
            </Button>
          </div>
          {attachments.length > 0 && (
            <div className="flex flex-col gap-3">
              <span className="text-sm font-medium">Files to attach ({attachments.length})</span>
              {attachments.map((attachment) => (
                <div
                  key={attachment.key}
                  data-attachment={attachment.file.name}
                  className="flex flex-col gap-2 rounded-xl border p-3"
                >
                  <div className="flex items-center gap-2 text-sm">
                    <FileTextIcon className="size-4 shrink-0 text-muted-foreground" />
                    <span className="truncate">{attachment.file.name}</span>
                    <span className="shrink-0 text-muted-foreground">
                      ({Math.round(attachment.file.size / 1024)} KB)
                    </span>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      className="ml-auto size-7"
                      aria-label={`Remove ${attachment.file.name}`}
                      disabled={disabled}
                      onClick={() => drop(attachment)}
                    >
                      <XIcon />
                    </Button>
                  </div>
                  <Input
                    placeholder="Describe what this document contains (for AI to decide when to use)"
                    value={descriptions[attachment.file.name] ?? ""}
                    disabled={disabled}
                    onChange={(event) =>
                      setDescriptions((current) => ({
                        ...current,
                        [attachment.file.name]: event.target.value,
                      }))
                    }
                  />
                  <p className="text-xs text-muted-foreground">
                    Example: &quot;Enterprise pricing tiers with volume discounts for 500+ users&quot;
                  </p>
                </div>
              ))}
            </div>
          )}
        </div>
      </div>
      <DialogButtons
        busy={disabled}
        confirmDisabled={form.name.trim() === ""}
        confirmLabel={
          isBusy ? (isEditing ? "Updating..." : "Creating...") : isEditing ? "Update Product" : "Add Product"
        }
        onConfirm={() => void save()}
        onCancel={() => onOpenChange(false)}
      />
    </>
  );
}

/** Adds or edits a product, with documents that become the product's knowledge sources. */
export function ProductDialog(props: ProductDialogProps) {
  const isEditing = props.product !== null;
  return (
    <DialogFrame
      open={props.open}
      onOpenChange={props.onOpenChange}
      className="sm:max-w-2xl"
      title={isEditing ? "Edit Product" : "Add Product"}
      description={
        isEditing
          ? "Update your product details and documents."
          : "Add a product you sell. Upload documents to give AI deep knowledge."
      }
    >
      <ProductDialogBody key={props.product?.id ?? "new"} {...props} />
    </DialogFrame>
  );
}
