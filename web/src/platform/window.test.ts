import { afterEach, describe, expect, it } from "vitest";

import { NOT_IN_HOST } from "@/platform/host";
import { currentWindowLabel } from "@/platform/window";

afterEach(() => {
  delete window.__TALVERO__;
});

describe("currentWindowLabel", () => {
  it("reads the label the host injected", () => {
    window.__TALVERO__ = { label: "capture-overlay-1", invokeKey: "k", emit: () => {} };
    expect(currentWindowLabel()).toBe("capture-overlay-1");
  });

  it("fails clearly outside a Talvero window", () => {
    expect(() => currentWindowLabel()).toThrow(NOT_IN_HOST);
  });
});
