import { useCallback, useMemo, useState } from "react";

import {
  archiveProduct,
  createProduct,
  deleteProduct,
  getDefaultProduct,
  getProducts,
  type Product,
  setDefaultProduct,
  updateProduct,
} from "@/data/businessStore";
import { operationTexts } from "@/dashboard/storeAction";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = operationTexts("fetch products", "fetching products");

/** The products of the Products tab (not archived, the default first) and the default, read when mounted. */
export function useProducts() {
  const [products, setProducts] = useState<Product[]>([]);
  const [defaultProduct, setDefaultProductState] = useState<Product | null>(null);
  const load = useCallback(async () => {
    const [listed, chosen] = await Promise.all([getProducts(), getDefaultProduct()]);
    setProducts(listed);
    setDefaultProductState(chosen);
  }, []);
  const { isLoading, isSaving, error, refresh, reloadingOperation, clearError } = useStoreState(
    load,
    LOAD_TEXTS,
  );

  const operations = useMemo(
    () => ({
      createProduct: reloadingOperation(operationTexts("create product", "creating product"), createProduct),
      updateProduct: reloadingOperation(operationTexts("update product", "updating product"), updateProduct),
      makeDefault: reloadingOperation(
        operationTexts("set default product", "setting default product"),
        setDefaultProduct,
      ),
      archive: reloadingOperation(operationTexts("archive product", "archiving product"), archiveProduct),
      remove: reloadingOperation(operationTexts("delete product", "deleting product"), deleteProduct),
    }),
    [reloadingOperation],
  );

  const getById = useCallback((id: string) => products.find((product) => product.id === id), [products]);

  return {
    products,
    defaultProduct,
    isLoading,
    isSaving,
    error,
    ...operations,
    refresh,
    getById,
    clearError,
  };
}
