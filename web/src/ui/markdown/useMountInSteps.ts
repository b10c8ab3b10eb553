import { startTransition, useEffect, useState } from "react";

/** About what the renderer turns into a frame's worth of blocks when its code is not yet warm. */
const STEP_CHARACTERS = 2_000;

/** Where a step ends: the first paragraph break after `from` characters, so that no block is cut in two. */
function stepEnd(text: string, from: number): number {
  const end = text.indexOf("\n\n", from);
  return end < 0 ? text.length : end;
}

/**
 * The text to render, a step at a time while the view mounts: a view that mounts on a long text (an answer that
 * streamed while the renderer loaded, a stored message) would otherwise build and lay out every block in one
 * frame. Each step is a transition of its own; once the text is caught up, it is rendered as it comes.
 */
export function useMountInSteps(text: string): string {
  // Up to where the text is shown; Infinity once it has caught up, after which it never steps again.
  const [shown, setShown] = useState(() => stepEnd(text, STEP_CHARACTERS));
  const caughtUp = shown >= text.length;
  if (caughtUp && shown !== Infinity) setShown(Infinity);
  useEffect(() => {
    if (caughtUp) return;
    const timer = setTimeout(
      () => startTransition(() => setShown(stepEnd(text, shown + STEP_CHARACTERS))),
      0,
    );
    return () => clearTimeout(timer);
  }, [caughtUp, shown, text]);
  return caughtUp ? text : text.slice(0, shown);
}
