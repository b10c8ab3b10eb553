import { type MouseEvent, useCallback, useEffect, useRef, useState } from "react";

import {
  isLargeEnough,
  type Point,
  type SelectionRect,
  spanRect,
  toDevicePixels,
} from "@/capture/selectionRect";
import { invoke } from "@/platform/invoke";

const ESCAPE_KEY_CODE = 27;

export interface AreaSelection {
  /** The rectangle drawn, in CSS pixels of the window; null before the first press. */
  rect: SelectionRect | null;
  onMouseDown: (event: MouseEvent) => void;
  onMouseMove: (event: MouseEvent) => void;
  onMouseUp: (event: MouseEvent) => void;
  /** Closes every monitor's selection window without a result. */
  cancel: () => void;
}

function pointOf(event: MouseEvent): Point {
  return { x: event.clientX, y: event.clientY };
}

function cancelCapture() {
  // The host's close cannot fail in a way the user could act on; the windows simply go.
  invoke("close_overlay_window", { reason: "User cancelled" }).catch(() => {});
}

function sendSelection(rect: SelectionRect, monitorIndex: number) {
  const coords = toDevicePixels(rect, window.devicePixelRatio);
  invoke<string>("capture_selected_area", { coords, monitorIndex }).catch((error: unknown) => {
    // The windows stay open, so the user can still cancel with Escape or the button.
    console.error("Error capturing selected area", error);
  });
}

/**
 * Drag-to-select on one monitor's selection window: a drag of at least the minimum size in both directions
 * captures that rectangle of the monitor, a smaller one cancels; Escape cancels from anywhere in the page.
 */
export function useAreaSelection(monitorIndex: number): AreaSelection {
  // The drag's start point while the button is held, read by the release even before a re-render.
  const dragStart = useRef<Point | null>(null);
  const [rect, setRect] = useState<SelectionRect | null>(null);

  const cancel = useCallback(() => {
    dragStart.current = null;
    cancelCapture();
  }, []);

  useEffect(() => {
    // Caught first, in the capture phase, and on all three targets, so no control of the page can keep it.
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" && event.keyCode !== ESCAPE_KEY_CODE) return;
      event.preventDefault();
      event.stopPropagation();
      cancel();
    };
    const targets: EventTarget[] = [window, document, document.body];
    for (const target of targets) target.addEventListener("keydown", onKeyDown as EventListener, true);
    return () => {
      for (const target of targets) target.removeEventListener("keydown", onKeyDown as EventListener, true);
    };
  }, [cancel]);

  const onMouseDown = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const point = pointOf(event);
    dragStart.current = point;
    setRect(spanRect(point, point));
  };

  const onMouseMove = (event: MouseEvent) => {
    const start = dragStart.current;
    if (!start) return;
    event.preventDefault();
    event.stopPropagation();
    setRect(spanRect(start, pointOf(event)));
  };

  const onMouseUp = (event: MouseEvent) => {
    const start = dragStart.current;
    if (!start) return;
    dragStart.current = null;
    const selected = spanRect(start, pointOf(event));
    // The rectangle stays drawn: the host closes the window once it has the selection.
    setRect(selected);
    if (isLargeEnough(selected)) sendSelection(selected, monitorIndex);
    else cancelCapture();
  };

  return { rect, onMouseDown, onMouseMove, onMouseUp, cancel };
}
