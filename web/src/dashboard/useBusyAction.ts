import { useState } from "react";

/**
 * A dialog's own work under a busy mark: `run` marks it busy, runs the work and clears the mark however the
 * work ends. A failure goes to `onFailure` and no further, so the dialog stays as it was.
 */
export function useBusyAction(onFailure?: (failure: unknown) => void) {
  const [isBusy, setBusy] = useState(false);
  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (failure) {
      onFailure?.(failure);
    } finally {
      setBusy(false);
    }
  };
  return { isBusy, run };
}
