import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";

import { type AppWindow, BrowserSession } from "./browserSession";
import { oklchToRgb, parseComputedColor } from "./oklch";

const LIGHT_CARD: Oklch = [0.99, 0.01, 290];
const DARK_CARD: Oklch = [0.22, 0.05, 290];

type Oklch = [lightness: number, chroma: number, hue: number];

let session: BrowserSession;

beforeAll(async () => {
  session = await BrowserSession.start(inject("uiDir"));
});

afterAll(() => session.close());

/**
 * The computed background and backdrop of the two translucent surfaces, as the kit marks them, each given a
 * red background of its own that the theme must override.
 */
async function surfaces({ page }: AppWindow) {
  await page.waitForSelector("[data-page], [data-slot=page-layout], [data-slot=area-capture-overlay]");
  return page.evaluate(() =>
    ["card", "popover-content"].map((slot) => {
      const element = document.createElement("div");
      element.dataset.slot = slot;
      element.style.background = "red";
      document.body.append(element);
      const style = getComputedStyle(element);
      const result = { background: style.backgroundColor, backdrop: style.backdropFilter };
      element.remove();
      return result;
    }),
  );
}

function expectColor(computed: string | undefined, token: Oklch, alpha: number) {
  const [r, g, b, a] = parseComputedColor(computed ?? "");
  const expected = oklchToRgb(...token);
  [r, g, b].forEach((channel, index) => expect(channel).toBeCloseTo(expected[index] ?? NaN, 0));
  expect(a).toBeCloseTo(alpha, 3);
}

function rootLook({ page }: AppWindow) {
  return page.evaluate(() => ({
    theme: document.documentElement.className,
    opacity: document.documentElement.style.getPropertyValue("--opacity"),
  }));
}

describe("theme across windows", () => {
  it("restyles the other window through the storage event, never the writer", async () => {
    const overlay = await session.open("main", "/", { storage: {} });
    const dashboard = await session.open("dashboard", "/chats");
    await dashboard.page.evaluate(() => localStorage.setItem("theme", "light"));
    await overlay.page.waitForFunction(() => document.documentElement.classList.contains("light"));
    expect(await rootLook(dashboard)).toEqual({ theme: "dark", opacity: "0.9" });

    await overlay.page.evaluate(() => localStorage.setItem("transparency", "0"));
    await dashboard.page.waitForFunction(
      () => document.documentElement.style.getPropertyValue("--opacity") === "1",
    );
    // The overlay draws its panels opaque whatever the transparency it stores.
    expect(await rootLook(overlay)).toEqual({ theme: "light", opacity: "1" });
    await Promise.all([overlay.page.close(), dashboard.page.close()]);
  });
});

describe("cards and popovers", () => {
  it.each([
    ["dark", DARK_CARD],
    ["light", LIGHT_CARD],
  ] as const)(
    "take the %s card and popover tokens, translucent and blurred, over any other background",
    async (theme, token) => {
      const window = await session.open("dashboard", "/chats", { storage: { theme } });
      const [card, popover] = await surfaces(window);
      expectColor(card?.background, token, 0.9);
      expectColor(popover?.background, token, 0.9);
      expect([card?.backdrop, popover?.backdrop]).toEqual(["blur(12px)", "blur(12px)"]);
      await window.page.close();
    },
  );

  it("are opaque and unblurred at transparency 0", async () => {
    const window = await session.open("dashboard", "/chats", { storage: { transparency: "0" } });
    const [card] = await surfaces(window);
    expectColor(card?.background, DARK_CARD, 1);
    expect(card?.backdrop).toBe("none");
    await window.page.close();
  });

  it("show the light tokens at full opacity in a capture overlay, whatever is stored", async () => {
    const window = await session.open("capture-overlay-0", "/", {
      storage: { theme: "dark", transparency: "50" },
    });
    const [card] = await surfaces(window);
    expectColor(card?.background, LIGHT_CARD, 1);
    expect(card?.backdrop).toBe("none");
    await window.page.close();
  });
});
