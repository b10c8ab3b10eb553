import { useCallback, useState } from "react";

import {
  archiveProduct,
  createProduct as storeCreateProduct,
  deleteProduct,
  getDefaultProduct,
  getProducts,
  type NewProduct,
  type Product,
  type ProductChanges,
  setDefaultProduct,
  updateProduct as storeUpdateProduct,
} from "@/data/businessStore";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = { fallback: "Failed to fetch products", log: "Error fetching products:" };

/** The products of the Products tab (not archived, the default first) and the default, read when mounted. */
export function useProducts() {
  const [products, setProducts] = useState<Product[]>([]);
  const [defaultProduct, setDefaultProductState] = useState<Product | null>(null);
  const load = useCallback(async () => {
    const [listed, chosen] = await Promise.all([getProducts(), getDefaultProduct()]);
    setProducts(listed);
    setDefaultProductState(chosen);
  }, []);
  const {
    isLoading,
    isSaving,
    error,
    refresh,
    runAndReload: operation,
    clearError,
  } = useStoreState(load, LOAD_TEXTS);

  const createProduct = useCallback(
    (form: NewProduct) =>
      operation({ fallback: "Failed to create product", log: "Error creating product:" }, () =>
        storeCreateProduct(form),
      ),
    [operation],
  );
  const updateProduct = useCallback(
    (id: string, form: ProductChanges) =>
      operation({ fallback: "Failed to update product", log: "Error updating product:" }, () =>
        storeUpdateProduct(id, form),
      ),
    [operation],
  );
  const makeDefault = useCallback(
    (id: string) =>
      operation({ fallback: "Failed to set default product", log: "Error setting default product:" }, () =>
        setDefaultProduct(id),
      ),
    [operation],
  );
  const archive = useCallback(
    (id: string) =>
      operation({ fallback: "Failed to archive product", log: "Error archiving product:" }, () =>
        archiveProduct(id),
      ),
    [operation],
  );
  const remove = useCallback(
    (id: string) =>
      operation({ fallback: "Failed to delete product", log: "Error deleting product:" }, () =>
        deleteProduct(id),
      ),
    [operation],
  );

  const getById = useCallback((id: string) => products.find((product) => product.id === id), [products]);

  return {
    products,
    defaultProduct,
    isLoading,
    isSaving,
    error,
    createProduct,
    updateProduct,
    makeDefault,
    archive,
    remove,
    refresh,
    getById,
    clearError,
  };
}
