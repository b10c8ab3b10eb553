import { startTransition, useEffect, useRef, useState } from "react";

/** One frame at 60 Hz: the view takes new text no more often than the screen can show it. */
const FRAME_MS = 16;

/** The longest wait between two values: a render that waited for a lazily loaded part must not stall the next. */
const LONGEST_WAIT_MS = 100;

/**
 * The text, taken at most once a frame, and no more often than its last render took: a model streams pieces
 * far faster than the screen shows them, and rendering Markdown for each piece would spend whole frames on text
 * nobody saw. Only growth is paced: the first text, and a text that does not go on from the one shown (a new
 * answer's first piece in a view kept for it, an emptied view), are shown at once. Later growth renders as a
 * transition, which React breaks into slices between frames, so that a long answer growing by a few blocks never
 * holds a frame. A timer rather than an animation frame, so that a window that is not painting still takes its
 * text.
 */
export function useLatestEveryFrame(value: string): string {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  const asked = useRef<number | undefined>(undefined);
  const interval = useRef(FRAME_MS);
  const atOnce = value !== shown && (shown === "" || !value.startsWith(shown));
  if (atOnce) setShown(value);
  const behind = !atOnce && value !== shown;
  useEffect(() => {
    latest.current = value;
  });
  useEffect(() => {
    if (asked.current !== undefined) {
      interval.current = Math.min(LONGEST_WAIT_MS, Math.max(FRAME_MS, performance.now() - asked.current));
      asked.current = undefined;
    }
  }, [shown]);
  useEffect(() => {
    if (!behind) return;
    // Newer values while the timer runs only update `latest`: the timer is not restarted, so a steady stream
    // still shows every frame.
    const timer = setTimeout(() => {
      asked.current = performance.now();
      startTransition(() => setShown(latest.current));
    }, interval.current);
    return () => clearTimeout(timer);
  }, [behind, shown]);
  return shown;
}
