import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { CopyButton } from "@/ui/CopyButton";
import { useCopyToClipboard } from "@/ui/useCopyToClipboard";

function installClipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: writeText ? { writeText } : undefined,
  });
}

// Lets the clipboard promise settle and React apply what follows it.
const settle = () => act(async () => {});

describe("useCopyToClipboard", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("stays copied until 2 s after the last successful copy", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    installClipboard(writeText);
    const { result } = renderHook(() => useCopyToClipboard("answer"));

    await act(() => result.current.handleCopy());
    expect(result.current.isCopied).toBe(true);
    expect(writeText).toHaveBeenCalledWith("answer");

    act(() => {
      vi.advanceTimersByTime(1500);
    });
    await act(() => result.current.handleCopy());
    act(() => {
      vi.advanceTimersByTime(1999);
    });
    expect(result.current.isCopied).toBe(true);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(result.current.isCopied).toBe(false);
  });

  it.each([
    ["a refused write", () => Promise.reject(new DOMException("Denied", "NotAllowedError"))],
    ["no clipboard at all", undefined],
  ])("logs %s and stays uncopied", async (_, writeText) => {
    installClipboard(writeText);
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { result } = renderHook(() => useCopyToClipboard("answer"));
    await act(() => result.current.handleCopy());
    expect(result.current.isCopied).toBe(false);
    expect(log).toHaveBeenCalledWith("Failed to copy to clipboard.", expect.anything());
  });

  it("copies the text it was last given", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    installClipboard(writeText);
    const { result, rerender } = renderHook(({ text }) => useCopyToClipboard(text), {
      initialProps: { text: "first" },
    });
    rerender({ text: "second" });
    await act(() => result.current.handleCopy());
    expect(writeText).toHaveBeenCalledWith("second");
  });
});

describe("CopyButton", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const checkMark = () =>
    screen.getByRole("button", { name: "Copy to clipboard" }).querySelector(".lucide-check");

  it("shows the check mark until 2 s after the second of two clicks", async () => {
    installClipboard(() => Promise.resolve());
    render(<CopyButton content="Suggested answer" />);
    const button = screen.getByRole("button", { name: "Copy to clipboard" });
    expect(button.className.split(" ")).toEqual(expect.arrayContaining(["relative", "h-6", "w-6"]));
    expect(checkMark()).toHaveClass("scale-0");

    fireEvent.click(button);
    await settle();
    expect(checkMark()).toHaveClass("scale-100");

    act(() => {
      vi.advanceTimersByTime(1000);
    });
    fireEvent.click(button);
    await settle();
    act(() => {
      vi.advanceTimersByTime(1500);
    });
    expect(checkMark()).toHaveClass("scale-100");
    act(() => {
      vi.advanceTimersByTime(500);
    });
    expect(checkMark()).toHaveClass("scale-0");
  });
});
