import type { ComponentProps } from "react";
import { Slot } from "radix-ui";

import { buttonVariants, type ButtonVariantProps } from "@/ui/buttonVariants";
import { cn } from "@/ui/cn";

export type ButtonProps = ComponentProps<"button"> & ButtonVariantProps & { asChild?: boolean };

/**
 * A button of the kit. Inside a form it submits only when asked to with `type="submit"`: a plain button that
 * submitted its form by the browser's default would make a second, unintended road to the form's action.
 */
export function Button({ className, variant, size, asChild = false, type, ...props }: ButtonProps) {
  const Element = asChild ? Slot.Root : "button";
  return (
    <Element
      data-slot="button"
      type={asChild ? type : (type ?? "button")}
      className={cn(buttonVariants({ variant, size }), className)}
      {...props}
    />
  );
}
