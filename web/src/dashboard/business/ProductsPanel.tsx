import { PackageIcon } from "lucide-react";

import type { Product } from "@/data/businessStore";
import { CardGrid } from "@/dashboard/CardGrid";
import { DeleteProductDialog } from "@/dashboard/business/DeleteProductDialog";
import { ProductCard } from "@/dashboard/business/ProductCard";
import { ProductDialog } from "@/dashboard/business/ProductDialog";
import { useKnowledgeSources } from "@/dashboard/business/useKnowledgeSources";
import { useProducts } from "@/dashboard/business/useProducts";
import { useEditDialogs } from "@/dashboard/useEditDialogs";

const EMPTY = {
  icon: PackageIcon,
  title: "No products yet",
  description: "Add a product to enable objection killer and battle cards during calls",
};

// The hook keeps and logs a failure; the list stays as it was.
const keptByTheHook = () => {};

type ProductListProps = {
  products: Product[];
  defaultId: string | undefined;
  onAdd: () => void;
  onEdit: (product: Product) => void;
  onMakeDefault: (id: string) => void;
  onDelete: (product: Product) => void;
};

function ProductList({ products, defaultId, onAdd, onEdit, onMakeDefault, onDelete }: ProductListProps) {
  const count = products.length;
  return (
    <CardGrid
      summary={
        count === 0
          ? "Add the products you sell to power live call cards."
          : `${count} ${count === 1 ? "product" : "products"} — default loads at call start`
      }
      addLabel="Add Product"
      onAdd={onAdd}
      empty={EMPTY}
      isEmpty={count === 0}
    >
      {products.map((product) => (
        <ProductCard
          key={product.id}
          product={product}
          isDefault={product.id === defaultId}
          onEdit={() => onEdit(product)}
          onMakeDefault={() => onMakeDefault(product.id)}
          onDelete={() => onDelete(product)}
        />
      ))}
    </CardGrid>
  );
}

/** The products the user sells, the default among them, and the dialogs that add, edit and delete them. */
export function ProductsPanel() {
  const { products, defaultProduct, isLoading, isSaving, createProduct, updateProduct, makeDefault, remove } =
    useProducts();
  const { addSource } = useKnowledgeSources();
  const { dialogOpen, setDialogOpen, editing, openDialog, deleting, setDeleting } = useEditDialogs<Product>();

  // The dialogs stay mounted while the list reloads after a save, so a dialog keeps what it has done so far.
  return (
    <div className="flex flex-col gap-4">
      {isLoading ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : (
        <ProductList
          products={products}
          defaultId={defaultProduct?.id}
          onAdd={() => openDialog(null)}
          onEdit={openDialog}
          onMakeDefault={(id) => void makeDefault(id).catch(keptByTheHook)}
          onDelete={setDeleting}
        />
      )}
      <ProductDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        product={editing}
        isSaving={isSaving}
        onCreate={createProduct}
        onUpdate={updateProduct}
        addSource={addSource}
      />
      <DeleteProductDialog product={deleting} onClose={() => setDeleting(null)} onDelete={remove} />
    </div>
  );
}
