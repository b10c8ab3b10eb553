import { GripVertical } from "lucide-react";

import { DRAG_REGION_ATTRIBUTE } from "@/platform/window";
import { Button } from "@/ui/Button";

/** The overlay's grip: pressing on it and moving drags the whole window. */
export function DragHandle() {
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-label="Drag window"
      className="cursor-grab active:cursor-grabbing"
      {...{ [DRAG_REGION_ATTRIBUTE]: "true" }}
    >
      <GripVertical className="pointer-events-none" />
    </Button>
  );
}
