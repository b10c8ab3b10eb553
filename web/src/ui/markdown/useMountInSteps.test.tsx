import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useMountInSteps } from "@/ui/markdown/useMountInSteps";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const paragraph = (index: number) => `Paragraph ${index}: ${"word ".repeat(300)}`;
const LONG = Array.from({ length: 6 }, (_, index) => paragraph(index)).join("\n\n");

describe("useMountInSteps", () => {
  it("mounts a long text a few whole paragraphs at a time, then shows it as it grows", async () => {
    const { result, rerender } = renderHook(({ text }) => useMountInSteps(text), {
      initialProps: { text: LONG },
    });
    const steps = [result.current];
    while (result.current !== LONG) {
      await act(() => vi.advanceTimersByTimeAsync(0));
      steps.push(result.current);
    }
    expect(steps.length).toBeGreaterThan(2);
    for (const step of steps) {
      expect(LONG.startsWith(step)).toBe(true);
      expect(LONG.slice(step.length)).toMatch(/^(\n\n|$)/);
    }

    rerender({ text: `${LONG}\n\nMore` });
    expect(result.current).toBe(`${LONG}\n\nMore`);
  });

  it("shows a short text whole at once", () => {
    const { result } = renderHook(() => useMountInSteps("A short answer.\n\nWith two paragraphs."));
    expect(result.current).toBe("A short answer.\n\nWith two paragraphs.");
  });
});
