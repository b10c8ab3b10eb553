// @vitest-environment node
// The Markdown view in Chromium: the longest frame while a 10,000-piece answer streams in (goal: none over
// 33 ms), and what the view costs a window's first load with its heavy parts lazy, and what they would add.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { build } from "vite";
import { afterAll, beforeAll, bench, describe } from "vitest";

import { type AppWindow, BrowserSession } from "@test/browser/browserSession";
import type { StreamFrames } from "@test/browser/markdownHarness";
import { type Bundle, firstLoadFiles, gzipKilobytes } from "../vite/firstLoadReport";

const WEB_ROOT = join(import.meta.dirname, "..");
const HARNESS = "/test/browser/markdownHarness.html";
const PIECES = 10_000;
// A fast model read in network-sized bursts: 40 pieces arrive between two tasks of the page.
const PIECES_PER_TASK = 40;

let harnessDir: string;
let session: BrowserSession;
let view: AppWindow;
const answers: StreamFrames[] = [];
const sizes: string[] = [];

function sizeOf(bundle: Bundle, names: Iterable<string>): number {
  let total = 0;
  for (const name of names) {
    const output = bundle[name];
    if (output) total += gzipKilobytes(output.type === "chunk" ? output.code : output.source);
  }
  return total;
}

/** The harness's first load, then the renderer's chunks, KaTeX's, and everything else the view may load later. */
function reportSizes(bundle: Bundle) {
  const first = new Set(firstLoadFiles(bundle));
  const code = Object.keys(bundle).filter((name) => /\.(js|css|wasm)$/.test(name));
  const renderer = code.filter((name) => /MarkdownView/.test(name) && !first.has(name));
  const math = code.filter((name) => /mathRenderer|katex/i.test(name) && !first.has(name));
  const later = code.filter((name) => !first.has(name) && !renderer.includes(name) && !math.includes(name));
  sizes.push(
    `first load with the heavy parts lazy: ${sizeOf(bundle, first).toFixed(1)} kB gzip`,
    `  + Markdown renderer, after first paint: ${sizeOf(bundle, renderer).toFixed(1)} kB gzip`,
    `  + KaTeX, on first formula: ${sizeOf(bundle, math).toFixed(1)} kB gzip`,
    `  + Mermaid, Shiki and the rest, on first diagram or code block: ${sizeOf(bundle, later).toFixed(1)} kB gzip`,
  );
}

/**
 * Vitest runs with NODE_ENV "test", which Vite would build into React's development runtime (several times
 * slower, with checks the program never runs): the view is measured as the program ships it.
 */
async function asShipped<Result>(work: () => Promise<Result>): Promise<Result> {
  const nodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    return await work();
  } finally {
    process.env.NODE_ENV = nodeEnv;
  }
}

beforeAll(async () => {
  harnessDir = await mkdtemp(join(tmpdir(), "talvero-markdown-bench-"));
  const output = await asShipped(() =>
    build({
      root: WEB_ROOT,
      configFile: join(WEB_ROOT, "vite.config.ts"),
      logLevel: "error",
      build: {
        outDir: harnessDir,
        emptyOutDir: true,
        rolldownOptions: { input: join(WEB_ROOT, HARNESS.slice(1)) },
      },
    }),
  );
  const [result] = Array.isArray(output) ? output : [output];
  if (result && "output" in result)
    reportSizes(Object.fromEntries(result.output.map((file) => [file.fileName, file])));
  session = await BrowserSession.start(harnessDir);
  view = await session.open("main", HARNESS);
  await view.page.waitForFunction(() => window.markdownProbe !== undefined);
  // A window starts the renderer shortly after its first paint, and its first answer comes after a question
  // and the model's first piece, seconds later: the answers stream into a view whose renderer has started and
  // has had its idle time to warm up.
  await view.page.waitForSelector("[data-slot='markdown']", { state: "attached" });
  await view.page.waitForTimeout(2_000);
}, 120_000);

afterAll(async () => {
  await session.close();
  await rm(harnessDir, { recursive: true, force: true });
  console.log(
    [
      `Markdown view, ${PIECES.toLocaleString("en")}-piece answer streamed in Chromium (goal: no frame over 33 ms):`,
      ...answers.map(
        ({ longest, slow, frames, elapsed }, index) =>
          `  answer ${index + 1}: longest frame ${longest.toFixed(1)} ms, ${slow} of ${frames} frames over ` +
          `33 ms, streamed in ${(elapsed / 1000).toFixed(1)} s`,
      ),
      ...sizes,
    ].join("\n"),
  );
});

describe("Markdown view", () => {
  bench(
    `stream a ${PIECES.toLocaleString("en")}-piece answer`,
    async () => {
      answers.push(
        await view.page.evaluate(([count, perTask]) => window.markdownProbe!.stream(count, perTask), [
          PIECES,
          PIECES_PER_TASK,
        ] as const),
      );
    },
    { iterations: 2, warmupIterations: 0, time: 0 },
  );
});
