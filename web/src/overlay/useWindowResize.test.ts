import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useWindowResize } from "@/overlay/useWindowResize";
import { dragRegionProps } from "@/platform/window";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("main");
const logged = recordConsole();

beforeEach(() => {
  vi.useFakeTimers();
  host().answer("set_window_height", null);
});

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

/** The heights asked for so far, in order. */
function heights(): unknown[] {
  return host()
    .callsOf("set_window_height")
    .map(({ args }) => args.height);
}

/** Lets the mutation observer deliver what the page changed. */
async function observed(): Promise<void> {
  await vi.advanceTimersByTimeAsync(0);
}

function openPopover(): HTMLElement {
  const wrapper = document.createElement("div");
  wrapper.setAttribute("data-radix-popper-content-wrapper", "");
  return document.body.appendChild(wrapper);
}

/** A tooltip as the kit shows it: floating in the same wrapper as a popover. */
function openTooltip(): HTMLElement {
  const wrapper = openPopover();
  wrapper.appendChild(document.createElement("div")).setAttribute("data-slot", "tooltip-content");
  return wrapper;
}

function dragHandle(): HTMLElement {
  const handle = document.body.appendChild(document.createElement("div"));
  for (const [name, value] of Object.entries(dragRegionProps)) handle.setAttribute(name, value);
  return handle.appendChild(document.createElement("span"));
}

describe("resizeWindow", () => {
  it("expands to 600 and collapses to 54, but never collapses under an open popover", async () => {
    const { result } = renderHook(() => useWindowResize());
    result.current.resizeWindow(true);
    result.current.resizeWindow(false);
    const popover = openPopover();
    await observed();
    result.current.resizeWindow(false);
    result.current.resizeWindow(true);
    popover.remove();
    await observed();
    expect(heights()).toEqual([600, 54, 600, 54]);
  });

  it("does not count an open tooltip as a popover, but still one beside it", async () => {
    const { result } = renderHook(() => useWindowResize());
    openTooltip();
    await observed();
    result.current.resizeWindow(false);
    const popover = openPopover();
    await observed();
    result.current.resizeWindow(false);
    popover.remove();
    await observed();
    expect(heights()).toEqual([54, 54, 54]);
  });

  it("logs a failed resize and goes on", async () => {
    host().fail("set_window_height", "Failed to resize window: Window main not found");
    const { result } = renderHook(() => useWindowResize());
    result.current.resizeWindow(true);
    await vi.waitFor(() => expect(logged("error")).toContain("Failed to resize window:"));
  });
});

describe("page changes", () => {
  it("collapse after a data-state flip or a removed popover, and not for other attributes", async () => {
    const trigger = document.body.appendChild(document.createElement("button"));
    renderHook(() => useWindowResize());
    trigger.setAttribute("aria-expanded", "true");
    await observed();
    expect(heights()).toEqual([]);
    trigger.setAttribute("data-state", "open");
    await observed();
    const popover = openPopover();
    await observed();
    popover.remove();
    await observed();
    expect(heights()).toEqual([54, 54]);
  });

  it("collapse 100 ms after the end of a drag, unless a popover is open", async () => {
    renderHook(() => useWindowResize());
    const handle = dragHandle();
    await observed();
    const before = heights().length;

    handle.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    document.dispatchEvent(new MouseEvent("mouseup"));
    await vi.advanceTimersByTimeAsync(99);
    expect(heights()).toHaveLength(before);
    await vi.advanceTimersByTimeAsync(1);
    expect(heights()).toHaveLength(before + 1);

    // A release without a drag, and a drag that ends over an open popover, leave the height alone.
    document.dispatchEvent(new MouseEvent("mouseup"));
    const popover = openPopover();
    await observed();
    handle.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    document.dispatchEvent(new MouseEvent("mouseup"));
    await vi.advanceTimersByTimeAsync(200);
    expect(heights()).toHaveLength(before + 1);
    popover.remove();
  });

  it("are no longer watched once the user unmounts", async () => {
    const { unmount } = renderHook(() => useWindowResize());
    const handle = dragHandle();
    unmount();
    handle.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    document.dispatchEvent(new MouseEvent("mouseup"));
    document.body.setAttribute("data-state", "closed");
    await vi.advanceTimersByTimeAsync(200);
    expect(heights()).toEqual([]);
  });
});
