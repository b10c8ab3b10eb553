import { CheckIcon, CopyIcon } from "lucide-react";

import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { useCopyToClipboard } from "@/ui/useCopyToClipboard";

export function CopyButton({ content }: { content: string }) {
  const { isCopied, handleCopy } = useCopyToClipboard(content);
  const icon = "absolute size-4 transition-transform ease-in-out";
  return (
    <Button
      variant="ghost"
      size="icon"
      className="relative h-6 w-6"
      aria-label="Copy to clipboard"
      onClick={() => void handleCopy()}
    >
      <CheckIcon className={cn(icon, isCopied ? "scale-100" : "scale-0")} />
      <CopyIcon className={cn(icon, isCopied ? "scale-0" : "scale-100")} />
    </Button>
  );
}
