import { AlertCircle, Loader2 } from "lucide-react";

import { type CallStatusFlags, statusEntry } from "@/call/callStatus";

/** The one-line state of a running call beside the overlay's audio visualizer. */
export function CallStatusIndicator(flags: Omit<CallStatusFlags, "capturing">) {
  const entry = statusEntry(flags);
  if (!entry) return null;
  return (
    <div data-slot="call-status" className="flex items-center justify-end gap-1.5 text-xs">
      {entry.kind === "error" && (
        <>
          <AlertCircle className="size-3.5 shrink-0 text-red-500" />
          <span className="truncate text-red-500">{entry.text}</span>
        </>
      )}
      {(entry.kind === "generating" || entry.kind === "transcribing") && (
        <span className="flex animate-pulse items-center gap-1.5 text-muted-foreground">
          <Loader2 className="size-3.5 animate-spin" />
          {entry.text}
        </span>
      )}
      {entry.kind === "listening" && (
        <span className="flex items-center gap-1.5 text-green-500">
          <span className="size-2 animate-pulse rounded-full bg-green-500" aria-hidden="true" />
          {entry.text}
        </span>
      )}
    </div>
  );
}
