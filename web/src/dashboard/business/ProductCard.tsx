import { StarIcon } from "lucide-react";

import type { Product } from "@/data/businessStore";
import { CardMenu } from "@/dashboard/CardMenu";
import { Badge } from "@/ui/Badge";
import { cn } from "@/ui/cn";
import { DropdownMenuItem } from "@/ui/DropdownMenu";

const FEATURES_SHOWN = 3;

export type ProductCardProps = {
  product: Product;
  isDefault: boolean;
  onEdit: () => void;
  onMakeDefault: () => void;
  onDelete: () => void;
};

export function ProductCard({ product, isDefault, onEdit, onMakeDefault, onDelete }: ProductCardProps) {
  const hiddenFeatures = product.key_features.length - FEATURES_SHOWN;
  return (
    <div
      data-product={product.id}
      className={cn(
        "relative flex flex-col gap-3 rounded-xl border bg-card/80 p-4",
        isDefault && "border-primary/60 bg-primary/5",
      )}
    >
      {isDefault && <Badge className="absolute top-3 right-3">Default</Badge>}
      <div className="flex min-w-0 flex-col gap-1 pr-16">
        <span className="truncate font-semibold">{product.name}</span>
        {product.tagline && <span className="truncate text-sm text-muted-foreground">{product.tagline}</span>}
      </div>
      <p className="line-clamp-2 text-sm text-muted-foreground">
        {product.description || "No description yet"}
      </p>
      {product.key_features.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {product.key_features.slice(0, FEATURES_SHOWN).map((feature, index) => (
            <Badge key={index} variant="outline">
              {feature}
            </Badge>
          ))}
          {hiddenFeatures > 0 && <Badge variant="outline">+{hiddenFeatures}</Badge>}
        </div>
      )}
      <div className="mt-auto flex items-center justify-between gap-2">
        <span className="truncate text-sm font-medium">{product.pricing}</span>
        <CardMenu label="Product actions" onEdit={onEdit} onDelete={onDelete}>
          {!isDefault && (
            <DropdownMenuItem onSelect={onMakeDefault}>
              <StarIcon />
              Set as Default
            </DropdownMenuItem>
          )}
        </CardMenu>
      </div>
    </div>
  );
}
