import { ChevronDown } from "lucide-react";
import { type ReactNode, useState } from "react";

import { cn } from "@/ui/cn";

function Chevron({ open, className }: { open: boolean; className?: string }) {
  return <ChevronDown className={cn("transition-transform", open && "rotate-180", className)} />;
}

/** A framed box of the call popover, folded at first, whose full-width header opens and closes it. */
export function FoldingBox({
  slot,
  icon,
  title,
  children,
}: {
  slot: string;
  icon: ReactNode;
  title: string;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <div data-slot={slot} className="rounded-xl border border-border">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="flex w-full cursor-pointer items-center gap-2 px-3 py-2 text-sm font-medium [&>svg:first-child]:size-4 [&>svg:first-child]:text-muted-foreground"
      >
        {icon}
        <span className="flex-1 text-left">{title}</span>
        <Chevron open={open} className="size-4" />
      </button>
      {open && <div className="border-t border-border px-3 py-3">{children}</div>}
    </div>
  );
}

/** A small text button with a chevron that shows or hides what follows it. */
export function DisclosureToggle({
  open,
  onToggle,
  children,
}: {
  open: boolean;
  onToggle: () => void;
  children: string;
}) {
  return (
    <button
      type="button"
      aria-expanded={open}
      onClick={onToggle}
      className="flex cursor-pointer items-center gap-1 text-xs font-medium text-muted-foreground hover:text-foreground"
    >
      {children}
      <Chevron open={open} className="size-3.5" />
    </button>
  );
}
