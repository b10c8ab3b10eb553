import type { CSSProperties, MouseEvent } from "react";

import { useAreaSelection } from "@/capture/useAreaSelection";
import { Button } from "@/ui/Button";
import { CustomCursor } from "@/ui/CustomCursor";

// The system pointer is hidden over the layer; a drawn one follows the mouse, its tip just off the hot spot.
const layerStyle = { "--cursor-type": "none" } as CSSProperties;
const POINTER_OFFSET = 2;

/**
 * The page of one monitor's selection window: the monitor dimmed, a rectangle dragged across it, and the
 * rectangle handed to the host in that monitor's device pixels.
 */
export function AreaCaptureOverlay({ monitorIndex }: { monitorIndex: number }) {
  const { rect, onMouseDown, onMouseMove, onMouseUp, cancel } = useAreaSelection(monitorIndex);

  // On press already, and without letting the press reach the layer, so cancelling never starts a drag.
  const cancelOnPress = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    cancel();
  };

  return (
    <div
      data-slot="area-capture-overlay"
      className="fixed inset-0 bg-slate-950/35 backdrop-blur-[2px] select-none"
      style={layerStyle}
      onMouseDown={onMouseDown}
      onMouseMove={onMouseMove}
      onMouseUp={onMouseUp}
    >
      <div className="pointer-events-none absolute top-4 left-1/2 -translate-x-1/2 rounded-lg bg-slate-950/80 px-4 py-2 text-sm text-white shadow-lg">
        <span className="font-semibold">Screen Capture:</span> Click and drag to select area · Press ESC to
        cancel
      </div>
      <Button
        variant="destructive"
        className="absolute top-4 right-4 bg-red-600 text-white hover:bg-red-700"
        onMouseDown={cancelOnPress}
        onClick={cancel}
      >
        Cancel (ESC)
      </Button>
      {rect && (
        <div
          data-slot="selection-rect"
          className="pointer-events-none absolute rounded-md rounded-br-none border border-sky-300/90 bg-sky-300/15"
          style={{ left: rect.left, top: rect.top, width: rect.width, height: rect.height }}
        />
      )}
      <CustomCursor offset={POINTER_OFFSET} />
    </div>
  );
}
