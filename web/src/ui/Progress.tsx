import type { ComponentProps } from "react";
import { Progress as ProgressPrimitive } from "radix-ui";

import { cn } from "@/ui/cn";

/** A bar filled to `value` percent; the caller's `indicatorClassName` colours the filled part. */
export function Progress({
  className,
  indicatorClassName,
  value,
  ...props
}: ComponentProps<typeof ProgressPrimitive.Root> & { indicatorClassName?: string }) {
  // A ratio over a zero maximum comes in as NaN or Infinity; an empty or full bar is all it can mean.
  const percent = Number.isNaN(value ?? 0) ? 0 : Math.min(100, Math.max(0, value ?? 0));
  return (
    <ProgressPrimitive.Root
      data-slot="progress"
      value={percent}
      className={cn("relative h-2 w-full overflow-hidden rounded-full bg-primary/20", className)}
      {...props}
    >
      <ProgressPrimitive.Indicator
        data-slot="progress-indicator"
        className={cn("h-full w-full flex-1 bg-primary transition-all", indicatorClassName)}
        style={{ transform: `translateX(-${100 - percent}%)` }}
      />
    </ProgressPrimitive.Root>
  );
}
