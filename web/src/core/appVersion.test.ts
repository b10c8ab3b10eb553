import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { getAppVersion } from "@/core/appVersion";
import { useAppVersion } from "@/core/useAppVersion";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host, "dashboard");
});

afterEach(() => {
  uninstall();
  vi.restoreAllMocks();
});

describe("getAppVersion", () => {
  it("asks the host once, without arguments", async () => {
    host.answer("get_app_version", "0.1.9");
    await expect(getAppVersion()).resolves.toBe("0.1.9");
    expect(host.calls).toEqual([{ window: "dashboard", cmd: "get_app_version", args: {} }]);
  });

  it('logs a failure and reads as "Unknown"', async () => {
    host.fail("get_app_version", "The host is busy");
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(getAppVersion()).resolves.toBe("Unknown");
    expect(log).toHaveBeenCalledWith("Failed to get app version:", "The host is busy");
  });
});

describe("useAppVersion", () => {
  it("starts empty and loading, then holds the version", async () => {
    host.answer("get_app_version", "0.1.9");
    const { result } = renderHook(() => useAppVersion());
    expect(result.current).toEqual({ version: "", isLoading: true, error: null });
    await waitFor(() => expect(result.current).toEqual({ version: "0.1.9", isLoading: false, error: null }));
  });

  it('ends with "Unknown", not loading and no error when the host fails', async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { result } = renderHook(() => useAppVersion());
    await waitFor(() =>
      expect(result.current).toEqual({ version: "Unknown", isLoading: false, error: null }),
    );
  });
});
