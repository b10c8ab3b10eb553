import { describe, expect, it } from "vitest";

import { captureMonitorIndex, isCaptureOverlayLabel } from "@/core/windowLabel";

describe("window labels", () => {
  it.each([
    ["capture-overlay-0", true, 0],
    ["capture-overlay-2", true, 2],
    ["capture-overlay-10", true, 10],
    ["capture-overlay-x", true, 0],
    ["capture-overlay-", true, 0],
    ["capture-overlay-3-extra", true, 3],
    ["capture-overlay--1", true, 0],
    ["main", false, 0],
    ["dashboard", false, 0],
    ["capture-overlay", false, 0],
  ])("%j: capture overlay %s, monitor %i", (label, isCapture, monitor) => {
    expect(isCaptureOverlayLabel(label)).toBe(isCapture);
    if (isCapture) expect(captureMonitorIndex(label)).toBe(monitor);
  });
});
