import { cn } from "@/ui/cn";

/** A small dot of the given colour class with a slow ring expanding behind it. */
export function PulseDot({ colour }: { colour: string }) {
  return (
    <span className="relative flex size-2 shrink-0" aria-hidden="true">
      <span
        className={cn(
          "absolute inline-flex size-full animate-ping rounded-full opacity-60 [animation-duration:2s]",
          colour,
        )}
      />
      <span className={cn("relative inline-flex size-2 rounded-full", colour)} />
    </span>
  );
}
