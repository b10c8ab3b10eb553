import { hostInternals, NOT_IN_HOST } from "@/platform/host";

/** The label of the window this page runs in; every window loads the same entry page and picks its view by it. */
export function currentWindowLabel(): string {
  const internals = hostInternals();
  if (!internals) throw new Error(NOT_IN_HOST);
  return internals.label;
}

/** Marks an element as a drag region: pressing the primary button inside it and moving drags the window. */
export const DRAG_REGION_ATTRIBUTE = "data-drag-region";
