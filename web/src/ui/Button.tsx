import type { ComponentProps } from "react";
import { Slot } from "radix-ui";

import { buttonVariants, type ButtonVariantProps } from "@/ui/buttonVariants";
import { cn } from "@/ui/cn";

export type ButtonProps = ComponentProps<"button"> & ButtonVariantProps & { asChild?: boolean };

export function Button({ className, variant, size, asChild = false, ...props }: ButtonProps) {
  const Element = asChild ? Slot.Root : "button";
  return (
    <Element data-slot="button" className={cn(buttonVariants({ variant, size }), className)} {...props} />
  );
}
