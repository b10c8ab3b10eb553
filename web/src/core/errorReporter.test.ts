import { afterEach, describe, expect, it, vi } from "vitest";

import { captureError, initErrorReporter } from "@/core/errorReporter";
import { startSentryReporter } from "@/core/sentryReporter";

const captureException = vi.fn();

vi.mock("@/core/sentryReporter", () => ({ startSentryReporter: vi.fn(() => ({ captureException })) }));

afterEach(() => {
  vi.clearAllMocks();
  initErrorReporter("");
});

describe("error reporter", () => {
  it("without a destination loads nothing and sends nothing", async () => {
    initErrorReporter("");
    captureError(new Error("lost"));
    await vi.dynamicImportSettled();
    expect(startSentryReporter).not.toHaveBeenCalled();
    expect(captureException).not.toHaveBeenCalled();
  });

  it("with a destination starts the SDK once and reports errors raised while it loads", async () => {
    const early = new Error("early");
    initErrorReporter("https://key@errors.example.invalid/1");
    captureError(early);
    captureError("a rejection reason");
    await vi.waitFor(() => expect(captureException).toHaveBeenCalledTimes(2));
    expect(startSentryReporter).toHaveBeenCalledExactlyOnceWith("https://key@errors.example.invalid/1");
    expect(captureException.mock.calls).toEqual([[early], ["a rejection reason"]]);
  });
});
