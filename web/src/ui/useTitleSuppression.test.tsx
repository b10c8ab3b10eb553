import { act, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useTitleSuppression } from "@/ui/useTitleSuppression";

// Mutation records arrive in a microtask; the passes they schedule run on a 0 ms timer.
async function flushObserved() {
  await act(async () => {
    await Promise.resolve();
    vi.advanceTimersByTime(0);
    await Promise.resolve();
    vi.advanceTimersByTime(0);
  });
}

function Overlay() {
  useTitleSuppression();
  return (
    <div>
      <button title="Open Dev Space">Dev</button>
      <span title="">Blank</span>
    </div>
  );
}

describe("useTitleSuppression", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    document.documentElement.setAttribute("data-titles-enabled", "true");
  });
  afterEach(() => {
    vi.useRealTimers();
    document.documentElement.removeAttribute("data-titles-disabled");
    document.documentElement.removeAttribute("data-titles-enabled");
  });

  it("moves titles to data-original-title 100 ms after mount and marks the root", () => {
    const { getByText } = render(<Overlay />);
    const button = getByText("Dev");
    act(() => {
      vi.advanceTimersByTime(99);
    });
    expect(button).toHaveAttribute("title", "Open Dev Space");

    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(button).not.toHaveAttribute("title");
    expect(button).toHaveAttribute("data-original-title", "Open Dev Space");
    expect(document.documentElement).toHaveAttribute("data-titles-disabled", "true");
    expect(document.documentElement).not.toHaveAttribute("data-titles-enabled");
  });

  it("leaves an empty title as it is", () => {
    const { getByText } = render(<Overlay />);
    act(() => {
      vi.advanceTimersByTime(100);
    });
    expect(getByText("Blank")).toHaveAttribute("title", "");
    expect(getByText("Blank")).not.toHaveAttribute("data-original-title");
  });

  it("strips titles inside content inserted later, such as a popover", async () => {
    renderHook(() => useTitleSuppression());
    act(() => {
      vi.advanceTimersByTime(100);
    });

    const popover = document.createElement("div");
    popover.innerHTML = '<ul><li><a title="Settings">S</a></li></ul>';
    document.body.append(popover);
    await flushObserved();

    const link = popover.querySelector("a")!;
    expect(link).not.toHaveAttribute("title");
    expect(link).toHaveAttribute("data-original-title", "Settings");
    popover.remove();
  });

  it("strips a title set later on an element already in the page", async () => {
    const { getByText } = render(<Overlay />);
    act(() => {
      vi.advanceTimersByTime(100);
    });
    const button = getByText("Dev");
    button.setAttribute("title", "Renamed");
    await flushObserved();
    expect(button).not.toHaveAttribute("title");
    expect(button).toHaveAttribute("data-original-title", "Renamed");
  });

  it("does nothing after an unmount, even one before the first pass", async () => {
    const { getByText, unmount } = render(
      <>
        <Overlay />
        <p title="Kept">Outside</p>
      </>,
    );
    const outside = getByText("Outside");
    unmount();
    document.body.append(outside);
    act(() => {
      vi.advanceTimersByTime(100);
    });
    outside.setAttribute("title", "Still kept");
    await flushObserved();
    expect(outside).toHaveAttribute("title", "Still kept");
    expect(document.documentElement).not.toHaveAttribute("data-titles-disabled");
    outside.remove();
  });
});
