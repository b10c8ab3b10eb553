import type { ComponentProps } from "react";
import { useComposedRefs } from "radix-ui/internal";

import { cn } from "@/ui/cn";
import { textFieldDefaults } from "@/ui/textFieldDefaults";
import { useGrowWithContent } from "@/ui/useGrowWithContent";

export function Textarea({ className, ref, ...props }: ComponentProps<"textarea">) {
  const growRef = useGrowWithContent(props.value);
  const composedRef = useComposedRefs(ref, growRef);
  return (
    <textarea
      {...textFieldDefaults}
      ref={composedRef}
      data-slot="textarea"
      className={cn(
        "flex field-sizing-content min-h-16 w-full rounded-xl border border-input/80 bg-transparent px-3 py-2 text-base shadow-xs transition-[color,box-shadow] outline-none placeholder:text-muted-foreground focus-visible:border-ring/80 focus-visible:ring-[2px] focus-visible:ring-ring/10 disabled:cursor-not-allowed disabled:opacity-50 aria-invalid:border-destructive aria-invalid:ring-destructive/20 md:text-sm dark:bg-input/30 dark:aria-invalid:ring-destructive/40",
        className,
      )}
      {...props}
    />
  );
}
