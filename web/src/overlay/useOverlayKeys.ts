import { type Dispatch, type RefObject, type SetStateAction, useEffect } from "react";

const SCROLL_STEPS: Partial<Record<string, number>> = { ArrowDown: 100, ArrowUp: -100 };

// The key that pins the answer is still held when the pin flips; the input takes focus once it is let go.
const FOCUS_AFTER_PIN_MS = 100;

/** The element that scrolls inside the answer's scroll area. */
export function scrollViewport(scrollArea: HTMLElement | null): HTMLElement | null {
  return scrollArea?.querySelector<HTMLElement>('[data-slot="scroll-area-viewport"]') ?? null;
}

interface OverlayKeys {
  isPopoverOpen: boolean;
  scrollAreaRef: RefObject<HTMLElement | null>;
  inputRef: RefObject<HTMLElement | null>;
  setKeepEngaged: Dispatch<SetStateAction<boolean>>;
}

/**
 * The window-wide keys of an open answer: the arrows scroll it, and Command+K or Control+K pins it so that an
 * outside click no longer clears it.
 */
export function useOverlayKeys({
  isPopoverOpen,
  scrollAreaRef,
  inputRef,
  setKeepEngaged,
}: OverlayKeys): void {
  useEffect(() => {
    if (!isPopoverOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const step = SCROLL_STEPS[event.key];
      if (step !== undefined) {
        event.preventDefault();
        scrollViewport(scrollAreaRef.current)?.scrollBy({ top: step, behavior: "smooth" });
      } else if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === "k") {
        event.preventDefault();
        setKeepEngaged((pinned) => !pinned);
        setTimeout(() => inputRef.current?.focus(), FOCUS_AFTER_PIN_MS);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [isPopoverOpen, scrollAreaRef, inputRef, setKeepEngaged]);
}
