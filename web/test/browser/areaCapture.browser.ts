import { afterAll, beforeAll, beforeEach, describe, expect, inject, it } from "vitest";

import { BrowserSession } from "./browserSession";

let session: BrowserSession;

// A display like a laptop's built-in one: two device pixels to every CSS pixel.
beforeAll(async () => {
  session = await BrowserSession.start(inject("uiDir"), { deviceScaleFactor: 2 });
  session.host.answer("capture_selected_area", "iVBORw0KGgo=").answer("close_overlay_window", null);
});

afterAll(() => session.close());

beforeEach(() => {
  session.host.calls.length = 0;
});

const CLOSE = { cmd: "close_overlay_window", args: { reason: "User cancelled" } };

async function openSelection(label: string) {
  const window = await session.open(label, "/");
  await window.page.waitForSelector("[data-slot=area-capture-overlay]");
  return window;
}

function hostCalls() {
  return session.host.calls.map(({ cmd, args }) => ({ cmd, args }));
}

async function waitForCall() {
  await expect.poll(() => session.host.calls.length).toBe(1);
  return hostCalls();
}

describe("area selection at device-pixel ratio 2", () => {
  it("sends a drag up and to the left as its rectangle in device pixels, for the window's monitor", async () => {
    const { page, errors } = await openSelection("capture-overlay-1");
    expect(await page.evaluate(() => window.devicePixelRatio)).toBe(2);
    await page.mouse.move(300, 200);
    await page.mouse.down();
    await page.mouse.move(180, 120, { steps: 4 });
    await page.mouse.move(100, 50, { steps: 4 });
    const drawn = await page.$eval("[data-slot=selection-rect]", (rect) => {
      const { left, top, width, height } = rect.getBoundingClientRect();
      return { left, top, width, height };
    });
    expect(drawn).toEqual({ left: 100, top: 50, width: 200, height: 150 });
    await page.mouse.up();
    expect(await waitForCall()).toEqual([
      {
        cmd: "capture_selected_area",
        args: { coords: { x: 200, y: 100, width: 400, height: 300 }, monitorIndex: 1 },
      },
    ]);
    expect(errors).toEqual([]);
    await page.close();
  });

  it("cancels a drag only 9 CSS pixels wide instead of capturing it", async () => {
    const { page } = await openSelection("capture-overlay-0");
    await page.mouse.move(400, 100);
    await page.mouse.down();
    await page.mouse.move(409, 300, { steps: 4 });
    await page.mouse.up();
    expect(await waitForCall()).toEqual([CLOSE]);
    await page.close();
  });

  it("cancels on Escape, with the system pointer hidden over the layer", async () => {
    const { page } = await openSelection("capture-overlay-1");
    expect(
      await page.$eval("[data-slot=area-capture-overlay]", (layer) => getComputedStyle(layer).cursor),
    ).toBe("none");
    await page.mouse.move(500, 400);
    await page.keyboard.press("Escape");
    expect(await waitForCall()).toEqual([CLOSE]);
    await page.close();
  });
});
