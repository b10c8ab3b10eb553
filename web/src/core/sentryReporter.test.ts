import * as Sentry from "@sentry/react";
import { describe, expect, it, vi } from "vitest";

import { startSentryReporter } from "@/core/sentryReporter";

vi.mock("@sentry/react", () => ({ init: vi.fn(), captureException: vi.fn() }));

describe("startSentryReporter", () => {
  it("sets the SDK up for production, every trace, no collected data and no second global handler", () => {
    const reporter = startSentryReporter("https://key@errors.example.invalid/1");
    const options = vi.mocked(Sentry.init).mock.calls[0]?.[0];
    expect(options).toMatchObject({
      dsn: "https://key@errors.example.invalid/1",
      environment: "production",
      tracesSampleRate: 1,
      dataCollection: {
        userInfo: false,
        httpHeaders: { request: false, response: false },
        httpBodies: [],
        urlQueryParams: false,
        genAI: { inputs: false, outputs: false },
      },
    });
    const integrations = options?.integrations as (defaults: { name: string }[]) => { name: string }[];
    expect(integrations([{ name: "GlobalHandlers" }, { name: "Breadcrumbs" }])).toEqual([
      { name: "Breadcrumbs" },
    ]);

    const error = new Error("reported");
    reporter.captureException(error);
    expect(Sentry.captureException).toHaveBeenCalledWith(error);
  });
});
