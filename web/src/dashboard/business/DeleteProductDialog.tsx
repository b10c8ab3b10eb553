import type { Product } from "@/data/businessStore";
import { ConfirmDeleteDialog } from "@/dashboard/ConfirmDeleteDialog";

export type DeleteProductDialogProps = {
  /** The product asked about; none keeps the dialog closed. */
  product: Product | null;
  onClose: () => void;
  /** Deletes the product with the playbook cards made for it alone. */
  onDelete: (id: string) => Promise<void>;
};

export function DeleteProductDialog({ product, onClose, onDelete }: DeleteProductDialogProps) {
  return (
    <ConfirmDeleteDialog
      open={product !== null}
      onOpenChange={(open) => !open && onClose()}
      title="Delete Product"
      question={`Are you sure you want to delete "${product?.name ?? ""}"?`}
      note="This will permanently remove the product and any associated objections and battle cards linked only to it."
      onDelete={() => (product ? onDelete(product.id) : Promise.resolve())}
    />
  );
}
