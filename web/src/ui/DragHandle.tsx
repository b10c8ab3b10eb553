import { GripVertical } from "lucide-react";

import { dragRegionProps } from "@/platform/window";
import { Button } from "@/ui/Button";

/** The overlay's grip: pressing on it and moving drags the whole window. */
export function DragHandle() {
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-label="Drag window"
      className="cursor-grab active:cursor-grabbing"
      {...dragRegionProps}
    >
      <GripVertical className="pointer-events-none" />
    </Button>
  );
}
