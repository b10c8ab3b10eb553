import type { ComponentProps } from "react";
import { Popover as PopoverPrimitive } from "radix-ui";

import { cn } from "@/ui/cn";

export function Popover(props: ComponentProps<typeof PopoverPrimitive.Root>) {
  return <PopoverPrimitive.Root data-slot="popover" {...props} />;
}

/** Positions the popover by another element than its trigger, for a popover that opens by itself. */
export function PopoverAnchor(props: ComponentProps<typeof PopoverPrimitive.Anchor>) {
  return <PopoverPrimitive.Anchor data-slot="popover-anchor" {...props} />;
}

// The open look comes after the caller's classes on purpose: whatever colours a trigger has, the one whose
// popover is open always shows the inverted, bordered state.
export function PopoverTrigger({ className, ...props }: ComponentProps<typeof PopoverPrimitive.Trigger>) {
  return (
    <PopoverPrimitive.Trigger
      data-slot="popover-trigger"
      className={cn(
        className,
        "transition-all duration-300 data-[state=open]:border-1 data-[state=open]:border-primary/20 data-[state=open]:bg-primary-foreground data-[state=open]:text-primary",
      )}
      {...props}
    />
  );
}

export function PopoverContent({
  className,
  align = "center",
  sideOffset = 4,
  ...props
}: ComponentProps<typeof PopoverPrimitive.Content>) {
  return (
    <PopoverPrimitive.Portal>
      <PopoverPrimitive.Content
        data-slot="popover-content"
        align={align}
        sideOffset={sideOffset}
        className={cn(
          "z-50 mt-1 w-72 origin-(--radix-popover-content-transform-origin) rounded-xl border bg-popover/90 p-4 text-popover-foreground shadow-none outline-hidden backdrop-blur-3xl data-[side=bottom]:slide-in-from-top-2 data-[side=left]:slide-in-from-right-2 data-[side=right]:slide-in-from-left-2 data-[side=top]:slide-in-from-bottom-2 data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=closed]:zoom-out-95 data-[state=open]:animate-in data-[state=open]:fade-in-0 data-[state=open]:zoom-in-95",
          className,
        )}
        {...props}
        // Other code finds the open popover by this id, so a caller cannot rename it.
        id="popover-content"
      />
    </PopoverPrimitive.Portal>
  );
}
