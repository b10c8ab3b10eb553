import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { AreaCaptureOverlay } from "@/capture/AreaCaptureOverlay";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("capture-overlay-1");
const consoleLines = recordConsole();

const CLOSE = { cmd: "close_overlay_window", args: { reason: "User cancelled" } };

function setPixelRatio(ratio: number) {
  Object.defineProperty(window, "devicePixelRatio", { value: ratio, configurable: true });
}

afterEach(() => setPixelRatio(1));

function openOverlay(monitorIndex = 1) {
  host().answer("capture_selected_area", "iVBORw0KGgo=").answer("close_overlay_window", null);
  const view = render(<AreaCaptureOverlay monitorIndex={monitorIndex} />);
  const layer = view.container.querySelector<HTMLElement>("[data-slot=area-capture-overlay]")!;
  return { ...view, layer };
}

function drag(layer: HTMLElement, from: readonly [number, number], to: readonly [number, number]) {
  fireEvent.mouseDown(layer, { clientX: from[0], clientY: from[1] });
  fireEvent.mouseMove(layer, { clientX: to[0], clientY: to[1] });
  fireEvent.mouseUp(layer, { clientX: to[0], clientY: to[1] });
}

function hostCalls() {
  return host().calls.map(({ cmd, args }) => ({ cmd, args }));
}

describe("AreaCaptureOverlay", () => {
  it.each([
    ["up and left at ratio 2", 2, [300, 200], [100, 50], { x: 200, y: 100, width: 400, height: 300 }],
    ["down and right at ratio 1", 1, [10, 20], [110, 70], { x: 10, y: 20, width: 100, height: 50 }],
    ["rounded at ratio 1.5", 1.5, [0, 0], [101, 10], { x: 0, y: 0, width: 152, height: 15 }],
    ["at an unknown ratio", 0, [5, 5], [15, 15], { x: 5, y: 5, width: 10, height: 10 }],
  ] as const)("sends a drag %s in device pixels with its monitor", async (_, ratio, from, to, coords) => {
    setPixelRatio(ratio);
    const { layer } = openOverlay(1);
    drag(layer, from, to);
    await waitFor(() =>
      expect(hostCalls()).toEqual([{ cmd: "capture_selected_area", args: { coords, monitorIndex: 1 } }]),
    );
  });

  it.each([
    ["too narrow", [300, 100], [309, 300]],
    ["too short", [300, 100], [600, 109]],
    ["a click", [300, 100], [300, 100]],
  ] as const)("cancels instead of capturing a drag %s", async (_, from, to) => {
    const { layer } = openOverlay();
    drag(layer, from, to);
    await waitFor(() => expect(hostCalls()).toEqual([CLOSE]));
  });

  it("draws the rectangle while dragging, from the press on, and keeps it after the release", () => {
    const { layer, container } = openOverlay();
    const drawn = () => container.querySelector<HTMLElement>("[data-slot=selection-rect]");
    fireEvent.mouseMove(layer, { clientX: 50, clientY: 50 });
    expect(drawn()).toBeNull();
    fireEvent.mouseDown(layer, { clientX: 300, clientY: 200 });
    expect(drawn()).toHaveStyle({ left: "300px", top: "200px", width: "0px", height: "0px" });
    fireEvent.mouseMove(layer, { clientX: 100, clientY: 260 });
    expect(drawn()).toHaveStyle({ left: "100px", top: "200px", width: "200px", height: "60px" });
    fireEvent.mouseUp(layer, { clientX: 120, clientY: 250 });
    expect(drawn()).toHaveStyle({ left: "120px", top: "200px", width: "180px", height: "50px" });
  });

  it("logs a failed capture and leaves the windows open for a cancel", async () => {
    const { layer } = openOverlay();
    host().fail("capture_selected_area", "No captured image found for monitor 1");
    drag(layer, [0, 0], [100, 100]);
    await waitFor(() => expect(consoleLines("error")).toEqual(["Error capturing selected area"]));
    expect(hostCalls().map(({ cmd }) => cmd)).toEqual(["capture_selected_area"]);
  });

  it("cancels on a press of Cancel (ESC) without starting a drag", async () => {
    const { layer } = openOverlay();
    const button = screen.getByRole("button", { name: "Cancel (ESC)" });
    expect(fireEvent.mouseDown(button, { clientX: 900, clientY: 20 })).toBe(false);
    fireEvent.mouseUp(layer, { clientX: 100, clientY: 300 });
    await waitFor(() => expect(hostCalls()).toEqual([CLOSE]));
  });

  it("ignores a failed close: nothing is logged or thrown", async () => {
    openOverlay();
    host().fail("close_overlay_window", "gone");
    fireEvent.click(screen.getByRole("button", { name: "Cancel (ESC)" }));
    await waitFor(() => expect(hostCalls()).toEqual([CLOSE]));
    expect(consoleLines("error")).toEqual([]);
  });

  it.each([
    ["Escape on the document body", () => document.body, { key: "Escape" }],
    [
      "key code 27 inside a field",
      () => document.body.appendChild(document.createElement("input")),
      { keyCode: 27 },
    ],
  ])("cancels once on %s, and the key goes no further", async (_, target, key) => {
    openOverlay();
    const element = target();
    let reached = false;
    element.addEventListener("keydown", () => (reached = true));
    expect(fireEvent.keyDown(element, key)).toBe(false);
    expect(reached).toBe(false);
    await waitFor(() => expect(hostCalls()).toEqual([CLOSE]));
    if (element !== document.body) element.remove();
  });

  it("lets other keys through, and stops listening once the page goes", async () => {
    const { unmount } = openOverlay();
    expect(fireEvent.keyDown(document.body, { key: "Enter" })).toBe(true);
    unmount();
    expect(fireEvent.keyDown(document.body, { key: "Escape" })).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(hostCalls()).toEqual([]);
  });
});
