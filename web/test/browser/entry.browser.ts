import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";

import { type AppWindow, BrowserSession } from "./browserSession";

let session: BrowserSession;

beforeAll(async () => {
  session = await BrowserSession.start(inject("uiDir"));
});

afterAll(() => session.close());

/**
 * What the window shows once the entry has rendered: its pages (a placeholder by its name, a built page by its
 * title), and whether they sit in the dashboard layout.
 */
async function shown({ page }: AppWindow) {
  const pages = "[data-page], [data-slot=page-layout]";
  await page.waitForSelector(`${pages}, #root > p`);
  return page.evaluate(
    (pages) => ({
      pages: [...document.querySelectorAll(pages)].map(
        (element) =>
          element.getAttribute("data-page") ?? element.querySelector("[data-slot=label]")?.textContent ?? "",
      ),
      inLayout: document.querySelector(`[data-layout="DashboardLayout"] :is(${pages})`) !== null,
      themeClass: document.documentElement.className,
      text: document.getElementById("root")?.innerText ?? "",
    }),
    pages,
  );
}

describe("routes", () => {
  it.each([
    ["/", "OverlayBar", false],
    ["/dashboard", "UsagePage", true],
    ["/chats", "All Call Session", true],
    ["/system-prompts", "SystemPromptsPage", true],
    ["/chats/view/conv_1", "Call Transcript", true],
    ["/calls/view/conv_1", "Call Transcript", true],
    ["/shortcuts", "Cursor & Keyboard Shortcuts", true],
    ["/screenshot", "Screenshot", true],
    ["/business-settings", "Business Settings", true],
    ["/settings", "Settings", true],
    ["/audio", "Audio Settings", true],
    ["/responses", "ResponseSettingsPage", true],
    ["/playbook", "Playbook", true],
    ["/dev-space", "DevSpacePage", true],
    ["/ai-employee", "Sales Companion", true],
  ])("%s renders %s (in the dashboard layout: %s)", async (path, page, inLayout) => {
    const window = await session.open(path === "/" ? "main" : "dashboard", path);
    expect(await shown(window)).toMatchObject({ pages: [page], inLayout, themeClass: "dark" });
    expect(window.errors).toEqual([]);
    await window.page.close();
  });

  it("gives both transcript paths the transcript page of a conversation that is not stored", async () => {
    for (const path of ["/chats/view/conv_1712_x7", "/calls/view/conv_1712_x7"]) {
      const window = await session.open("dashboard", path);
      await window.page.waitForFunction(() => document.body.innerText.includes("No transcript yet"));
      expect((await shown(window)).text).toContain("Call Transcript");
      await window.page.close();
    }
  });

  it("leaves the window empty and transparent for a path without a route", async () => {
    const { page } = await session.open("dashboard", "/no/such/page");
    // The theme is applied in the same commit as the routes, so the render has happened once it is there.
    await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    expect(await page.evaluate(() => document.getElementById("root")?.innerHTML)).toBe("");
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(
      "rgba(0, 0, 0, 0)",
    );
    await page.close();
  });
});

describe("window labels", () => {
  it("gives capture-overlay-1 only the selection overlay, without theme or router", async () => {
    const { page } = await session.open("capture-overlay-1", "/chats");
    await page.waitForSelector("[data-slot=area-capture-overlay]");
    expect(
      await page.evaluate(() => ({
        rootChildren: [...document.getElementById("root")!.children].map((child) =>
          child.getAttribute("data-slot"),
        ),
        themeClass: document.documentElement.className,
      })),
    ).toEqual({ rootChildren: ["area-capture-overlay"], themeClass: "" });
    await page.close();
  });
});

describe("failures", () => {
  it('shows only "Something went wrong" when rendering fails, and sends nothing anywhere', async () => {
    session.requests.length = 0;
    const window = await session.open("main", "/", {
      beforeLoad: () => {
        Storage.prototype.getItem = () => {
          throw new DOMException("The operation is insecure.", "SecurityError");
        };
      },
    });
    expect(await shown(window)).toMatchObject({ pages: [], text: "Something went wrong" });
    expect(session.requests.every((url) => url.startsWith(session.origin))).toBe(true);
    expect(session.requests.some((url) => url.includes("sentryReporter"))).toBe(false);
    await window.page.close();
  });

  it("reaches the fake host through the platform layer, errors as plain text", async () => {
    session.host.answer("get_app_version", "0.1.9");
    const { page } = await session.open("main", "/");
    const answers = await page.evaluate(async () => {
      const call = (cmd: string) =>
        window.webkit!.messageHandlers.talvero!.postMessage({ cmd, args: {}, invokeKey: "" }).then(
          (reply) => ({ reply }),
          (error: Error) => ({ error: error.message }),
        );
      return [await call("get_app_version"), await call("not_a_command")];
    });
    expect(answers).toEqual([{ reply: '"0.1.9"' }, { error: '"Command not_a_command not found"' }]);
    await page.close();
  });
});
