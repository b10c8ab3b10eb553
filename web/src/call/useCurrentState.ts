import { useCallback, useRef, useState } from "react";

/**
 * State whose current value the host's events and running work read between renders: the setter updates the
 * reference at once, so two changes in one tick never build on a stale value.
 */
export function useCurrentState<T>(initial: T | (() => T)) {
  const [value, setValue] = useState(initial);
  const current = useRef(value);
  const set = useCallback((next: T) => {
    current.current = next;
    setValue(next);
  }, []);
  return [value, set, current] as const;
}
