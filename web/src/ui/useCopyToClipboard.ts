import { useCallback, useEffect, useRef, useState } from "react";

const COPIED_FOR_MS = 2000;

/**
 * Copies `text` to the system clipboard on `handleCopy` and reports `isCopied` until two seconds after the
 * last successful copy; a failed copy is logged and changes nothing.
 */
export function useCopyToClipboard(text: string): { isCopied: boolean; handleCopy: () => Promise<void> } {
  const [isCopied, setIsCopied] = useState(false);
  const resetTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(resetTimer.current), []);

  const handleCopy = useCallback(async () => {
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      console.error("Failed to copy to clipboard.", error);
      return;
    }
    setIsCopied(true);
    clearTimeout(resetTimer.current);
    resetTimer.current = setTimeout(() => setIsCopied(false), COPIED_FOR_MS);
  }, [text]);

  return { isCopied, handleCopy };
}
