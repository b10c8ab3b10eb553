import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { build } from "vite";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";

import { type AppWindow, BrowserSession } from "./browserSession";

const WEB_ROOT = join(import.meta.dirname, "..", "..");
const HARNESS = "/test/browser/markdownHarness.html";

let harnessDir: string;
let session: BrowserSession;
let view: AppWindow;

// The harness is not part of the shipped build, so it gets a build of its own.
beforeAll(async () => {
  harnessDir = await mkdtemp(join(tmpdir(), "talvero-markdown-"));
  await build({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, "vite.config.ts"),
    logLevel: "warn",
    build: {
      outDir: harnessDir,
      emptyOutDir: true,
      rolldownOptions: { input: join(WEB_ROOT, HARNESS.slice(1)) },
    },
  });
  session = await BrowserSession.start(harnessDir);
  session.host.answer("plugin:opener|open_url", null);
});

afterAll(async () => {
  await session.close();
  await rm(harnessDir, { recursive: true, force: true });
});

afterEach(async () => {
  expect(view.errors).toEqual([]);
  await view.page.close();
});

async function show(fixture: "rich" | "hostile" | "plain") {
  view = await session.open("main", HARNESS);
  await view.page.waitForFunction(() => window.markdownProbe !== undefined);
  await view.page.evaluate((name) => window.markdownProbe?.show(name), fixture);
  return view.page;
}

const opened = () => session.host.callsOf("plugin:opener|open_url").map((call) => call.args.url);

/** The files of KaTeX and the math syntax, which the view fetches only for an answer holding a formula. */
const mathRequests = (since = 0) =>
  session.requests.slice(since).filter((url) => /mathRenderer|katex/i.test(url));

describe("Markdown view in Chromium", { timeout: 90_000 }, () => {
  it("renders math, a diagram, highlighted code, a table and a link, and opens the link in the system", async () => {
    const page = await show("rich");
    await page.waitForSelector(".katex");
    expect(mathRequests()).not.toEqual([]);
    await page.waitForSelector("[data-streamdown='mermaid-block'] svg, [data-streamdown='mermaid'] svg", {
      timeout: 20_000,
    });
    await page.waitForSelector("pre code span[style*='--shiki-dark']", { timeout: 20_000 });
    expect(await page.locator("table td").allTextContents()).toEqual(["Team", "10", "Business", "50"]);
    // Diagrams get download and copy, but neither full screen nor pan and zoom.
    expect(await page.locator("button[title='View fullscreen']").count()).toBe(1);

    const before = page.url();
    await page.getByText("the case study").click();
    await expect.poll(opened).toContain("https://example.com/case-study");
    expect(page.url()).toBe(before);
  });

  it("renders an answer without a formula without fetching KaTeX, its dollar signs as text", async () => {
    const since = session.requests.length;
    const page = await show("plain");
    await page.waitForSelector("[data-slot='markdown'] table");
    await page.waitForTimeout(300);
    expect(await page.locator("[data-slot='markdown'] p").textContent()).toBe(
      "Team costs $40 per seat and Business $65, so 10 seats save $250 a month.",
    );
    expect(await page.locator(".katex").count()).toBe(0);
    expect(mathRequests(since)).toEqual([]);
    // Finished blocks skip their rendering while off screen; the last one, which may still grow, never does.
    const visibility = await page
      .locator("[data-slot='markdown'] > *")
      .evaluateAll((blocks) => blocks.map((block) => getComputedStyle(block).contentVisibility));
    expect(visibility).toEqual(["auto", "auto", "visible"]);
  });

  it("streams an answer without rendering again inside a commit", async () => {
    view = await session.open("main", HARNESS);
    await view.page.waitForFunction(() => window.markdownProbe !== undefined);
    await view.page.waitForSelector("[data-slot='markdown']", { state: "attached" });
    await view.page.evaluate(() => window.markdownProbe!.stream(2_000, 40));
    expect(await view.page.locator("[data-slot='markdown'] > *").count()).toBeGreaterThan(10);
    expect(await view.page.evaluate(() => window.markdownProbe!.nestedUpdates())).toBe(0);
  });

  it("renders a hostile answer inert: nothing runs, nothing loads, nothing opens", async () => {
    const page = await show("hostile");
    await page.waitForSelector("[data-streamdown='mermaid-block'] svg, [data-streamdown='mermaid'] svg", {
      timeout: 20_000,
    });
    const calls = session.host.calls.length;
    const targets = [
      page.getByText("run", { exact: false }),
      page.getByText("secrets", { exact: false }),
      page.getByText("data", { exact: false }),
      page.locator(".katex-html"),
      page.getByText("B", { exact: true }),
    ];
    for (const target of targets) await target.filter({ visible: true }).first().click();
    await page.waitForTimeout(300);
    expect(await page.evaluate(() => (window as { escaped?: string }).escaped)).toBeUndefined();
    expect(await page.locator("script:not([type=module]), img, iframe, [onerror]").count()).toBe(0);
    expect(
      await page.locator("a[href]").evaluateAll((links) => links.map((link) => link.getAttribute("href"))),
    ).toEqual(["https://tracker.example/pixel.png?q=secret"]);
    expect(session.host.calls.slice(calls)).toEqual([]);
    expect(session.requests.filter((url) => !url.startsWith(session.origin))).toEqual([]);
  });
});
