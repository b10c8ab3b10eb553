import { afterEach, describe, expect, it, vi } from "vitest";

import { SafeStorage } from "@/core/safeStorage";

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("SafeStorage", () => {
  it("reads, writes and removes plain text", () => {
    SafeStorage.setItem("theme", "light");
    expect(SafeStorage.getItem("theme")).toBe("light");
    SafeStorage.removeItem("theme");
    expect(SafeStorage.getItem("theme")).toBeNull();
  });

  it("never throws when the storage throws on every call: reads give null, writes are dropped", () => {
    for (const method of ["getItem", "setItem", "removeItem"] as const) {
      vi.spyOn(Storage.prototype, method).mockImplementation(() => {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      });
    }
    expect(SafeStorage.getItem("theme")).toBeNull();
    expect(() => SafeStorage.setItem("theme", "light")).not.toThrow();
    expect(() => SafeStorage.removeItem("theme")).not.toThrow();
  });

  it("does nothing outside a page", () => {
    localStorage.setItem("theme", "light");
    vi.stubGlobal("window", undefined);
    expect(SafeStorage.getItem("theme")).toBeNull();
    SafeStorage.setItem("theme", "dark");
    SafeStorage.removeItem("theme");
    vi.unstubAllGlobals();
    expect(localStorage.getItem("theme")).toBe("light");
  });
});
