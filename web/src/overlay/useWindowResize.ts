import { useEffect } from "react";

import { invoke } from "@/platform/invoke";
import { isInDragRegion } from "@/platform/window";

export const EXPANDED_HEIGHT = 600;
export const COLLAPSED_HEIGHT = 54;

// A drag ends with the pointer wherever the window went; the page settles before the collapse looks at it.
const COLLAPSE_AFTER_DRAG_MS = 100;

/** The wrapper that the popover and drop-down primitives put around their floating content while it is open. */
const FLOATING_CONTENT = "[data-radix-popper-content-wrapper]";
/**
 * Tooltips float in the same wrapper, but a hint is no reason to stay tall: one left open on a button whose
 * popover just closed (the pointer still on it, or the focus given back to it) would hold the window high.
 */
const TOOLTIP_CONTENT = ':scope > [data-slot="tooltip-content"]';

function isPopoverOpen(): boolean {
  return [...document.querySelectorAll(FLOATING_CONTENT)].some(
    (wrapper) => wrapper.querySelector(TOOLTIP_CONTENT) === null,
  );
}

function resizeWindow(expanded: boolean): void {
  // Collapsing under an open popover would cut it off at the bar.
  if (!expanded && isPopoverOpen()) return;
  invoke("set_window_height", { height: expanded ? EXPANDED_HEIGHT : COLLAPSED_HEIGHT }).catch(
    (failure: unknown) => console.error("Failed to resize window:", failure),
  );
}

function collapseUnlessPopoverOpen(): void {
  resizeWindow(false);
}

const HEIGHT_OPERATIONS = { resizeWindow };

/**
 * The overlay's height rule: high while one of its popovers is open, back to the bar otherwise. Any change of
 * the page after the last popover closed collapses the window, and so does the end of a drag of the window.
 */
export function useWindowResize(): { resizeWindow: (expanded: boolean) => void } {
  useEffect(() => {
    let dragging = false;
    const onMouseDown = (event: MouseEvent) => {
      if (event.target instanceof Element && isInDragRegion(event.target)) dragging = true;
    };
    const onMouseUp = () => {
      if (!dragging) return;
      dragging = false;
      setTimeout(collapseUnlessPopoverOpen, COLLAPSE_AFTER_DRAG_MS);
    };
    const observer = new MutationObserver(collapseUnlessPopoverOpen);
    observer.observe(document.body, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: ["data-state"],
    });
    document.addEventListener("mousedown", onMouseDown);
    document.addEventListener("mouseup", onMouseUp);
    return () => {
      observer.disconnect();
      document.removeEventListener("mousedown", onMouseDown);
      document.removeEventListener("mouseup", onMouseUp);
    };
  }, []);
  return HEIGHT_OPERATIONS;
}
