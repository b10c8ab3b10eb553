import { hostInternals, NOT_IN_HOST } from "@/platform/host";

/** The label of the window this page runs in; every window loads the same entry page and picks its view by it. */
export function currentWindowLabel(): string {
  const internals = hostInternals();
  if (!internals) throw new Error(NOT_IN_HOST);
  return internals.label;
}

const DRAG_REGION = "data-talvero-drag-region";

/**
 * Marks an element as a drag region of its window: pressing the primary button inside it and moving drags the
 * window. The host's page script does the dragging; an element inside can opt out with the value "false".
 */
export const dragRegionProps = { [DRAG_REGION]: "true" } as const;

/** Whether pressing on this element drags its window: the nearest marked element around it decides. */
export function isInDragRegion(element: Element): boolean {
  return element.closest(`[${DRAG_REGION}]`)?.getAttribute(DRAG_REGION) === "true";
}
