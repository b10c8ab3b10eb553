import { useCallback, useEffect, useState } from "react";

import { type ActionTexts, loadingAction, savingAction } from "@/dashboard/storeAction";

/**
 * The marks every page hook over a store holds: `isLoading` while `load` runs (once when mounted, again on
 * `refresh` and whenever `reloadKey` changes), `isSaving` while an operation runs, and the last failure's
 * text. `load` must keep its identity between renders.
 */
export function useStoreState(load: () => Promise<void>, loadTexts: ActionTexts, reloadKey?: unknown) {
  const [isLoading, setLoading] = useState(true);
  const [isSaving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const refresh = useCallback(() => loadingAction(setLoading, setError, loadTexts, load), [load, loadTexts]);

  useEffect(() => {
    void refresh();
  }, [refresh, reloadKey]);

  /** Runs an operation under the saving mark; with `markSaving` false only the error text is kept. */
  const run = useCallback(
    <T>(texts: ActionTexts, work: () => Promise<T>, markSaving = true) =>
      savingAction({ setSaving: markSaving ? setSaving : () => {}, setError }, texts, work),
    [],
  );

  /** Runs an operation under the saving mark and reloads after it, before the mark goes off. */
  const runAndReload = useCallback(
    <T>(texts: ActionTexts, work: () => Promise<T>) =>
      run(texts, async () => {
        const result = await work();
        await refresh();
        return result;
      }),
    [run, refresh],
  );

  /** `work` as an operation that reloads after it: the function made passes its arguments on to `work`. */
  const reloadingOperation = useCallback(
    <Args extends unknown[], T>(texts: ActionTexts, work: (...args: Args) => Promise<T>) =>
      (...args: Args) =>
        runAndReload(texts, () => work(...args)),
    [runAndReload],
  );

  const clearError = useCallback(() => setError(null), []);

  return { isLoading, isSaving, error, refresh, run, runAndReload, reloadingOperation, clearError };
}
