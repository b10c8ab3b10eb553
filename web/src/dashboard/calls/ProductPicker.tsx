import { useEffect, useState } from "react";
import { PackageIcon } from "lucide-react";
import { useNavigate } from "react-router";

import { getProducts, type Product } from "@/data/businessStore";
import { Button } from "@/ui/Button";
import { Label } from "@/ui/Label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";

/** The select's value that stands for no product: the context builder then takes the default one. */
export const NO_PRODUCT = "none";

export type ProductPickerProps = {
  selectedProductId?: string;
  onSelect: (productId: string | undefined) => void;
};

export function ProductPicker({ selectedProductId, onSelect }: ProductPickerProps) {
  const navigate = useNavigate();
  const [products, setProducts] = useState<Product[]>([]);
  const [isLoading, setIsLoading] = useState(true);

  useEffect(() => {
    let current = true;
    getProducts()
      .then((found) => current && setProducts(found))
      .catch((failure: unknown) => console.error("Failed to load products:", failure))
      .finally(() => current && setIsLoading(false));
    return () => {
      current = false;
    };
  }, []);

  if (isLoading) return <p className="text-sm text-muted-foreground">Loading products...</p>;

  if (products.length === 0) {
    return (
      <div className="flex flex-col gap-2 rounded-lg border border-amber-500/40 bg-amber-500/10 p-3">
        <p className="text-sm text-amber-700 dark:text-amber-400">
          No products found. Create a product first to associate with this call.
        </p>
        <Button
          variant="outline"
          size="sm"
          className="self-start"
          onClick={() => void navigate("/business-settings")}
        >
          <PackageIcon />
          Go to Products Settings
        </Button>
      </div>
    );
  }

  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor="session-product">Product (Optional)</Label>
      <Select
        value={selectedProductId ?? NO_PRODUCT}
        onValueChange={(value) => onSelect(value === NO_PRODUCT ? undefined : value)}
      >
        <SelectTrigger id="session-product" className="w-full">
          <SelectValue placeholder="Select a product for this call" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NO_PRODUCT}>None (use default product)</SelectItem>
          {products.map((product) => (
            <SelectItem key={product.id} value={product.id}>
              <div className="flex flex-col">
                <span>{product.name}</span>
                {product.tagline && <span className="text-xs text-muted-foreground">{product.tagline}</span>}
              </div>
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <p className="text-xs text-muted-foreground">
        Choose a product to use its context, objections, and battle cards during this call.
      </p>
    </div>
  );
}
