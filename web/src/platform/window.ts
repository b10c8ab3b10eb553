import { hostInternals, NOT_IN_HOST } from "@/platform/host";

/** The label of the window this page runs in; every window loads the same entry page and picks its view by it. */
export function currentWindowLabel(): string {
  const internals = hostInternals();
  if (!internals) throw new Error(NOT_IN_HOST);
  return internals.label;
}

/** The attribute, set to "true", that marks an element as the window's drag region: pressing on it moves the window. */
export const DRAG_REGION_ATTRIBUTE = "data-talvero-drag-region";
