import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useLatestEveryFrame } from "@/ui/markdown/useLatestEveryFrame";

const pass = (milliseconds: number) => act(() => vi.advanceTimersByTimeAsync(milliseconds));

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("useLatestEveryFrame", () => {
  it("shows the first value at once and a burst of values as its newest, one frame later", async () => {
    const { result, rerender } = renderHook(({ text }) => useLatestEveryFrame(text), {
      initialProps: { text: "Hel" },
    });
    expect(result.current).toBe("Hel");
    for (const text of ["Hello", "Hello th", "Hello there"]) rerender({ text });
    expect(result.current).toBe("Hel");
    await pass(16);
    expect(result.current).toBe("Hello there");
  });

  it("paces only growth: a text that does not go on from the one shown is shown at once", () => {
    const { result, rerender } = renderHook(({ text }) => useLatestEveryFrame(text), {
      initialProps: { text: "" },
    });
    const shown = ["On ", "On it", "Next", "", "New"].map((text) => {
      rerender({ text });
      return result.current;
    });
    expect(shown).toEqual(["On ", "On ", "Next", "", "New"]);
  });

  it("keeps showing a steady stream every frame instead of waiting for it to pause", async () => {
    const { result, rerender } = renderHook(({ text }) => useLatestEveryFrame(text), {
      initialProps: { text: "" },
    });
    const seen: string[] = [];
    let text = "";
    // A piece every 4 ms for 64 ms: a value that waited for a pause would show nothing until the end.
    for (let piece = 0; piece < 16; piece += 1) {
      text += "x";
      rerender({ text });
      await pass(4);
      if (seen.at(-1) !== result.current) seen.push(result.current);
    }
    expect(seen.length).toBeGreaterThanOrEqual(3);
    await pass(16);
    expect(result.current).toBe("x".repeat(16));
  });
});
