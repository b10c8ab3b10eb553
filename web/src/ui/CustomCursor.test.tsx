import { act, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { CustomCursor } from "@/ui/CustomCursor";

function mount() {
  const view = render(<CustomCursor />);
  return { ...view, cursor: view.container.firstElementChild as HTMLElement };
}

const nextFrame = () =>
  act(() => {
    vi.advanceTimersToNextFrame();
  });

describe("CustomCursor", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("stays hidden at the corner until the mouse first moves", () => {
    const { cursor } = mount();
    nextFrame();
    expect(cursor).toHaveClass("opacity-0", "pointer-events-none", "fixed");
    expect(cursor.style.opacity).toBe("");
    expect(cursor.style.transform).toBe("translate3d(0px, 0px, 0)");
  });

  it("shows on a move and follows on the next frame, by its transform", () => {
    const { cursor } = mount();
    fireEvent.mouseMove(document, { clientX: 120, clientY: 48 });
    expect(cursor.style.opacity).toBe("1");
    expect(cursor.style.transform).toBe("translate3d(0px, 0px, 0)");
    nextFrame();
    expect(cursor.style.transform).toBe("translate3d(120px, 48px, 0)");
  });

  it.each([
    ["the mouse leaves the page", () => fireEvent.mouseLeave(document.documentElement)],
    ["the window loses focus", () => fireEvent.blur(window)],
  ])("hides when %s until the next move", (_, hide) => {
    const { cursor } = mount();
    fireEvent.mouseMove(document, { clientX: 10, clientY: 10 });
    nextFrame();
    hide();
    expect(cursor.style.opacity).toBe("0");
    nextFrame();
    fireEvent.mouseMove(document, { clientX: 30, clientY: 40 });
    expect(cursor.style.opacity).toBe("1");
    nextFrame();
    expect(cursor.style.transform).toBe("translate3d(30px, 40px, 0)");
  });

  it("stops following once unmounted", () => {
    const { cursor, unmount } = mount();
    unmount();
    fireEvent.mouseMove(document, { clientX: 5, clientY: 5 });
    nextFrame();
    expect(cursor.style.opacity).toBe("");
    expect(vi.getTimerCount()).toBe(0);
  });
});
