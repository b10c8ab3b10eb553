/** The text a page's hook keeps for a failure: an Error's message, else the operation's own fallback. */
export function failureMessage(failure: unknown, fallback: string): string {
  // Host commands reject with plain text, which carries no message to show; the fallback stands in for it.
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

export interface ActionTexts {
  /** The error text when the failure has no message of its own. */
  fallback: string;
  /** The console line the failure is logged under; none logs nothing. */
  log?: string;
}

/** The texts of an operation that logs its failures: "Failed to `what`" shown, "Error `doing`:" logged. */
export function operationTexts(what: string, doing: string): ActionTexts {
  return { fallback: `Failed to ${what}`, log: `Error ${doing}:` };
}

export interface ActionState {
  setSaving: (saving: boolean) => void;
  setError: (error: string | null) => void;
}

/**
 * A hook's saving operation: marks it saving and clears the error while `work` runs; a failure is kept as the
 * error text, logged when the texts say how, and thrown again.
 */
export async function savingAction<T>(
  state: ActionState,
  texts: ActionTexts,
  work: () => Promise<T>,
): Promise<T> {
  state.setSaving(true);
  state.setError(null);
  try {
    return await work();
  } catch (failure) {
    state.setError(failureMessage(failure, texts.fallback));
    if (texts.log) console.error(texts.log, failure);
    throw failure;
  } finally {
    state.setSaving(false);
  }
}

/** A hook's load: like a saving operation under the loading mark, but a failure is not thrown again. */
export async function loadingAction(
  setLoading: (loading: boolean) => void,
  setError: (error: string | null) => void,
  texts: ActionTexts,
  work: () => Promise<void>,
): Promise<void> {
  try {
    await savingAction({ setSaving: setLoading, setError }, texts, work);
  } catch {
    // Kept in the error text and logged; the page goes on with what it had.
  }
}
