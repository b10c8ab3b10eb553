import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";

import { type AppWindow, BrowserSession } from "./browserSession";
import { buildPage, type HarnessBuild } from "./harnessBuild";

const GALLERY_PAGE = "/gallery.html";

let galleryBuild: HarnessBuild;
let session: BrowserSession;
let gallery: AppWindow;

// The gallery is not part of the shipped build, so it gets a build of its own from its development entry.
beforeAll(async () => {
  galleryBuild = await buildPage(GALLERY_PAGE);
  session = await BrowserSession.start(galleryBuild.directory);
});

afterAll(async () => {
  await session.close();
  await galleryBuild.remove();
});

async function openGallery(options: Parameters<BrowserSession["open"]>[2] = {}) {
  gallery = await session.open("main", GALLERY_PAGE, options);
  await gallery.page.setViewportSize({ width: 1100, height: 900 });
  await gallery.page.waitForSelector("[data-gallery=buttons]");
  return gallery.page;
}

afterEach(async () => {
  expect(gallery.errors).toEqual([]);
  await gallery.page.close();
});

async function boxOf(page: AppWindow["page"], selector: string) {
  return page.locator(selector).evaluate((element) => {
    const { width, height } = element.getBoundingClientRect();
    return { width, height };
  });
}

describe("kit gallery in Chromium", () => {
  it("draws buttons and select triggers at their sizes, and a caller's h-11 w-11 over the icon size", async () => {
    const page = await openGallery();
    const heights = { default: 36, sm: 32, lg: 40, icon: 36 };
    for (const variant of ["default", "outline", "ghost", "destructive"]) {
      for (const [size, height] of Object.entries(heights)) {
        expect(
          (await boxOf(page, `[data-gallery=button-${variant}-${size}]`)).height,
          `${variant} ${size}`,
        ).toBe(height);
      }
    }
    expect(await boxOf(page, "[data-gallery=button-default-icon]")).toEqual({ width: 36, height: 36 });
    expect(await boxOf(page, "[data-gallery=button-icon-override]")).toEqual({ width: 44, height: 44 });
    expect((await boxOf(page, "[data-gallery=select-default]")).height).toBe(44);
    expect((await boxOf(page, "[data-gallery=select-sm]")).height).toBe(32);
  });

  it("opens a popover inside a popper wrapper, always as popover-content, with the trigger inverted", async () => {
    const page = await openGallery();
    const first = page.locator("[data-gallery=popover-trigger-first]");
    const second = page.locator("[data-gallery=popover-trigger-second]");
    const textColor = () => first.evaluate((element) => getComputedStyle(element).color);
    const primary = await page.evaluate(() => {
      const probe = document.createElement("span");
      probe.className = "text-primary";
      document.body.append(probe);
      const color = getComputedStyle(probe).color;
      probe.remove();
      return color;
    });
    expect(await textColor()).not.toBe(primary);

    await first.click();
    const content = page.locator("[data-radix-popper-content-wrapper] > [data-slot=popover-content]");
    await expect.poll(() => content.count()).toBe(1);
    expect(await content.getAttribute("id")).toBe("popover-content");
    expect(await content.textContent()).toBe("The first popover.");
    expect(await first.getAttribute("data-state")).toBe("open");
    // The inverted look, over the outline button's own colours (after the 300 ms transition).
    await expect.poll(textColor).toBe(primary);

    await page.keyboard.press("Escape");
    await second.click();
    await expect.poll(() => content.textContent()).toBe("The second popover.");
    expect(await page.locator("#popover-content").count()).toBe(1);
    expect(await first.getAttribute("data-state")).toBe("closed");
  });

  it("keeps focus inside an open dialog and closes it on Escape", async () => {
    const page = await openGallery();
    const trigger = page.getByRole("button", { name: "Open dialog" });
    await trigger.click();
    const dialog = page.locator("[data-slot=dialog-content]");
    await dialog.waitFor();
    const focusInDialog = () =>
      page.evaluate(() =>
        document.querySelector("[data-slot=dialog-content]")?.contains(document.activeElement),
      );
    for (let press = 0; press < 6; press++) {
      await page.keyboard.press(press % 2 ? "Shift+Tab" : "Tab");
      await page.keyboard.press("Tab");
      expect(await focusInDialog()).toBe(true);
    }
    expect(await page.locator("[data-slot=dialog-overlay]").count()).toBe(1);

    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    expect(await trigger.evaluate((element) => element === document.activeElement)).toBe(true);
  });

  it("scrolls a scroll area inside its viewport slot, with the thin vertical bar", async () => {
    const page = await openGallery();
    const viewport = page.locator("[data-gallery=scroll-area] > [data-slot=scroll-area-viewport]");
    expect(await viewport.getAttribute("data-radix-scroll-area-viewport")).not.toBeNull();
    const overflow = await viewport.evaluate((element) => element.scrollHeight - element.clientHeight);
    expect(overflow).toBeGreaterThan(0);
    await viewport.hover();
    await viewport.evaluate((element) => element.scrollTo({ top: 100 }));
    const bar = page.locator("[data-gallery=scroll-area] [data-slot=scroll-area-scrollbar]");
    await bar.waitFor();
    expect((await boxOf(page, "[data-gallery=scroll-area] [data-slot=scroll-area-scrollbar]")).width).toBe(
      10,
    );
    expect(await viewport.evaluate((element) => element.scrollTop)).toBe(100);
  });

  it("colours a series from the chart's config in both themes and names it in the tooltip", async () => {
    const page = await openGallery();
    const chart = page.locator("[data-chart=chart-gallery-usage]");
    const lineAndToken = () =>
      chart.evaluate((element) => {
        const line = element.querySelector(".recharts-line-curve");
        const probe = document.createElement("span");
        probe.style.color = getComputedStyle(element).getPropertyValue("--color-requests");
        element.append(probe);
        const token = getComputedStyle(probe).color;
        probe.remove();
        return { line: line && getComputedStyle(line).stroke, token };
      });
    const chartToken = (name: string) =>
      page.evaluate((token) => {
        const probe = document.createElement("span");
        probe.style.color = `var(${token})`;
        document.body.append(probe);
        const color = getComputedStyle(probe).color;
        probe.remove();
        return color;
      }, name);

    await chart.locator(".recharts-line-curve").waitFor();
    const light = await lineAndToken();
    expect(light.line).toBe(light.token);
    expect(light.token).toBe(await chartToken("--chart-1"));

    await page.getByRole("button", { name: "Switch theme" }).click();
    const dark = await lineAndToken();
    expect(dark.token).toBe(await chartToken("--chart-4"));
    expect(dark.line).toBe(dark.token);

    await chart.hover();
    const tooltip = chart.locator(".recharts-tooltip-wrapper");
    await expect.poll(() => tooltip.innerText()).toMatch(/Dec 12\s+Requests\s+22/);
  });

  it("sizes a main title from its inherited text below the large breakpoint, since text-md has no rule", async () => {
    const page = await openGallery();
    const title = page.getByText("Main title without right slot", { exact: true });
    const fontSize = () => title.evaluate((element) => getComputedStyle(element).fontSize);
    expect(await fontSize()).toBe("18px");
    await page.setViewportSize({ width: 900, height: 900 });
    expect(await fontSize()).toBe("16px");
  });

  it("grows and shrinks a text area by script where the engine lacks field-sizing", async () => {
    const page = await openGallery({
      beforeLoad: () => {
        // What WebKitGTK looks like to the page: no field-sizing, so the text area keeps its own height.
        const supports = CSS.supports.bind(CSS);
        Object.defineProperty(CSS, "supports", {
          value: (condition: string, value?: string) =>
            condition.startsWith("field-sizing")
              ? false
              : value === undefined
                ? supports(condition)
                : supports(condition, value),
        });
        document.addEventListener("DOMContentLoaded", () => {
          const style = document.createElement("style");
          style.textContent = "textarea { field-sizing: fixed !important; }";
          document.head.append(style);
        });
      },
    });
    const field = page.locator("[data-gallery=textarea]");
    const height = () => field.evaluate((element) => element.getBoundingClientRect().height);
    await field.fill("one line");
    const oneLine = await height();
    expect(oneLine).toBe(64);

    await field.fill(Array.from({ length: 8 }, (_, line) => `line ${line + 1}`).join("\n"));
    const eightLines = await height();
    expect(eightLines).toBeGreaterThan(oneLine + 80);
    expect(await field.evaluate((element) => element.scrollHeight <= element.clientHeight)).toBe(true);

    await field.fill("short again");
    expect(await height()).toBe(oneLine);
  });
});
