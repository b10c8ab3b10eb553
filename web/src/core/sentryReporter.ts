import * as Sentry from "@sentry/react";

import type { ErrorReporter } from "@/core/errorReporter";

// Reports carry the error and its stack, nothing of what the user or the AI providers exchanged. Listing
// every category makes an SDK update that adds one fail the type check until it is decided here.
const noCollectedData = {
  userInfo: false,
  cookies: false,
  httpHeaders: { request: false, response: false },
  httpBodies: [],
  urlQueryParams: false,
  graphQL: { document: false, variables: false },
  genAI: { inputs: false, outputs: false },
  mcp: { inputs: false, outputs: false },
  databaseQueryData: false,
  queues: false,
  stackFrameVariables: false,
  frameContextLines: 0,
} satisfies Sentry.ExhaustiveDataCollection;

export function startSentryReporter(destination: string): ErrorReporter {
  Sentry.init({
    dsn: destination,
    environment: "production",
    tracesSampleRate: 1,
    dataCollection: noCollectedData,
    // The entry page captures uncaught errors and rejections itself; the SDK's own handlers would report
    // each of them a second time.
    integrations: (defaults) => defaults.filter((integration) => integration.name !== "GlobalHandlers"),
  });
  return { captureException: (error) => void Sentry.captureException(error) };
}
