import { join } from "node:path";

import type { Page } from "playwright-core";
import { build, type Rolldown } from "vite";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";

import { answerHttpPlugin } from "@test/hostHttpPlugin";
import { dataLine, LoopbackProvider } from "@test/loopbackProvider";
import { BrowserSession } from "./browserSession";
import { loopbackChatRequest } from "./chatStreamProbe";

const WEB_ROOT = join(import.meta.dirname, "..", "..");
const PIECES = ["Hello", ", ", "wörld", " 🙂", "!"];

let session: BrowserSession;
let provider: LoopbackProvider;
let probe: string;

/** The chat client bundled alone, as a script that leaves `streamInto` on the page's `chatProbe`. */
async function bundleProbe(): Promise<string> {
  const output = (await build({
    configFile: false,
    logLevel: "warn",
    resolve: { alias: { "@": join(WEB_ROOT, "src") } },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(WEB_ROOT, "test/browser/chatStreamProbe.ts"), formats: ["iife"], name: "chatProbe" },
    },
  })) as Rolldown.RolldownOutput[];
  return output[0]?.output[0]?.code ?? "";
}

beforeAll(async () => {
  [session, provider, probe] = await Promise.all([
    BrowserSession.start(inject("uiDir")),
    LoopbackProvider.start(),
    bundleProbe(),
  ]);
  answerHttpPlugin(session.host);
});

afterAll(async () => {
  await session.close();
  await provider.close();
});

async function startStream(page: Page, chatRequest = loopbackChatRequest(provider.origin)): Promise<void> {
  await page.addScriptTag({ content: probe });
  await page.evaluate((chatRequest) => {
    const answer = document.createElement("output");
    answer.id = "answer";
    document.body.append(answer);
    const { streamInto } = (
      window as unknown as { chatProbe: { streamInto: typeof import("./chatStreamProbe").streamInto } }
    ).chatProbe;
    void streamInto(answer, chatRequest);
  }, chatRequest);
}

const shownPieces = (page: Page) =>
  page.evaluate(() => [...document.querySelectorAll("#answer span")].map((span) => span.textContent));

describe("a streamed answer in Chromium", () => {
  it("shows each piece from a provider without CORS headers as it arrives, in order", async () => {
    const { page } = await session.open("main", "/");
    const showPiece = (count: number) =>
      page
        .waitForFunction((expected) => document.querySelectorAll("#answer span").length === expected, count)
        .then(() => undefined);
    provider.reply(async (_request, response) => {
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      for (const [index, piece] of PIECES.entries()) {
        response.write(dataLine({ choices: [{ delta: { content: piece } }] }));
        // The next piece leaves only once the page shows this one: the answer grows while it arrives.
        await showPiece(index + 1);
      }
      response.end("data: [DONE]\n\n");
    });
    await startStream(page);
    await page.waitForSelector("#answer[data-done]");

    expect(await shownPieces(page)).toEqual(PIECES);
    // The host sent the one request; the page itself asked the provider nothing.
    expect(provider.requests.map(({ method }) => method)).toEqual(["POST"]);
    expect(session.requests.filter((url) => url.startsWith(provider.origin))).toEqual([]);
    expect(JSON.parse(provider.onlyRequest.body.toString())).toMatchObject({
      model: "m",
      messages: [{ role: "user", content: "Say hello" }],
      stream: true,
    });
    await page.close();
  });

  it("shows a provider that cannot be reached as a network error", async () => {
    const { page } = await session.open("main", "/");
    const gone = await LoopbackProvider.start();
    const { origin } = gone;
    await gone.close();
    await startStream(page, loopbackChatRequest(origin));
    await page.waitForSelector("#answer[data-done]");
    expect(await shownPieces(page)).toEqual([expect.stringMatching(/^Network error during API request: ./)]);
    await page.close();
  });
});
