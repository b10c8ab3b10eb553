export interface ErrorReporter {
  captureException(error: unknown): void;
}

let reporter: Promise<ErrorReporter> | null = null;

/**
 * Sets up error reporting for this page. With no destination nothing is loaded and nothing is ever sent; with
 * one, the reporting SDK arrives in a chunk of its own so that it never weighs on the first load.
 */
export function initErrorReporter(destination = import.meta.env.VITE_ERROR_REPORT_DSN ?? ""): void {
  reporter = destination
    ? import("@/core/sentryReporter").then((module) => module.startSentryReporter(destination))
    : null;
}

/** Reports an error; one that happens while the SDK is still loading is reported once it has arrived. */
export function captureError(error: unknown): void {
  void reporter?.then((active) => active.captureException(error));
}
