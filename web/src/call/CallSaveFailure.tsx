import { AlertCircle } from "lucide-react";

/** A failed save of the call, beside its button while its panel, which shows it too, is closed. */
export function CallSaveFailure({ text }: { text: string }) {
  return (
    <p role="alert" title={text} className="flex max-w-[40%] min-w-0 items-center gap-1 text-xs text-red-500">
      <AlertCircle className="size-4 shrink-0" />
      <span className="truncate">{text}</span>
    </p>
  );
}
