import type { ComponentProps } from "react";
import { Slot } from "radix-ui";

import { badgeVariants, type BadgeVariantProps } from "@/ui/badgeVariants";
import { cn } from "@/ui/cn";

export type BadgeProps = ComponentProps<"span"> & BadgeVariantProps & { asChild?: boolean };

export function Badge({ className, variant, asChild = false, ...props }: BadgeProps) {
  const Element = asChild ? Slot.Root : "span";
  return <Element data-slot="badge" className={cn(badgeVariants({ variant }), className)} {...props} />;
}
