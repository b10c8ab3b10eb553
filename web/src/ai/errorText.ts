/** The text of a failure: an Error's message, a host's plain-text error as it is, else "". */
export function errorText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return typeof failure === "string" ? failure : "";
}

/** Whether a failure comes from the caller cancelling the request. */
export function isCancellation(failure: unknown, signal: AbortSignal | undefined): boolean {
  return signal?.aborted === true || (failure instanceof Error && failure.name === "AbortError");
}
