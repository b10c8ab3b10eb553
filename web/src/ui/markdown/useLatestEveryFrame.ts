import { useEffect, useRef, useState } from "react";

/** One frame at 60 Hz: the view takes new text no more often than the screen can show it. */
const FRAME_MS = 16;

/**
 * The value, taken at most once a frame. A model streams pieces far faster than the screen shows them, and
 * rendering Markdown for each piece would spend whole frames on text nobody saw. The first value is shown at
 * once. A timer rather than an animation frame, so that a window that is not painting still takes its text.
 */
export function useLatestEveryFrame<Value>(value: Value): Value {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  const behind = !Object.is(value, shown);
  useEffect(() => {
    latest.current = value;
  });
  useEffect(() => {
    if (!behind) return;
    // Newer values while the timer runs only update `latest`: the timer is not restarted, so a steady stream
    // still shows every frame.
    const timer = setTimeout(() => setShown(latest.current), FRAME_MS);
    return () => clearTimeout(timer);
  }, [behind, shown]);
  return shown;
}
