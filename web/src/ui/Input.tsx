import type { ComponentProps } from "react";

import { cn } from "@/ui/cn";
import { textFieldDefaults } from "@/ui/textFieldDefaults";

export function Input({ className, type, ...props }: ComponentProps<"input">) {
  return (
    <input
      {...textFieldDefaults}
      type={type}
      data-slot="input"
      className={cn(
        "flex h-9 w-full min-w-0 rounded-xl border border-primary/50 bg-transparent px-3 py-1 text-base shadow-xs transition-[color,box-shadow] outline-none selection:bg-primary selection:text-primary-foreground file:inline-flex file:h-7 file:border-0 file:bg-transparent file:text-sm file:font-medium file:text-foreground placeholder:text-muted-foreground disabled:pointer-events-none disabled:cursor-not-allowed disabled:opacity-50 md:text-sm dark:border-input/80 dark:bg-input/30",
        "focus-visible:border-ring/60 focus-visible:ring-[2px] focus-visible:ring-ring dark:focus-visible:ring-ring/60",
        "aria-invalid:border-destructive aria-invalid:ring-destructive/20 dark:aria-invalid:ring-destructive/40",
        className,
      )}
      {...props}
    />
  );
}
