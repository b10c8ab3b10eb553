import type { CodeHighlighterPlugin, HighlightResult } from "streamdown";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ColourJob, Colouring } from "@/ui/markdown/codeColours";

/** The colouring worker as the page sees it: the batches it was sent, and the replies the test gives. */
class FakeWorker extends EventTarget {
  static started: FakeWorker[] = [];
  readonly batches: ColourJob[][] = [];
  readonly script: string | URL;

  constructor(script: string | URL) {
    super();
    this.script = script;
    FakeWorker.started.push(this);
  }

  postMessage(jobs: ColourJob[]) {
    this.batches.push(jobs);
  }

  reply(colourings: Colouring[]) {
    this.dispatchEvent(new MessageEvent("message", { data: colourings }));
  }

  crash() {
    this.dispatchEvent(new ErrorEvent("error", { message: "Script error", cancelable: true }));
  }
}

/** A colouring as Shiki gives it: one keyword-red token per line. */
const coloured = (code: string): HighlightResult => ({
  fg: "#24292e",
  tokens: code.split("\n").map((line) => [{ content: line, color: "#D73A49" }]),
});

const plain = (code: string): HighlightResult => ({
  tokens: code.split("\n").map((line) => [{ content: line }]),
});

let highlighter: CodeHighlighterPlugin;
let blobs: string[];

beforeEach(async () => {
  FakeWorker.started = [];
  blobs = [];
  vi.stubGlobal("Worker", FakeWorker);
  // The test page's origin is not the script's: the worker starts through a module of the page's own origin.
  URL.createObjectURL = (blob: Blob) => {
    void blob.text().then((text) => blobs.push(text));
    return "blob:trampoline";
  };
  vi.resetModules();
  ({ shikiHighlighter: highlighter } = await import("@/ui/markdown/shikiHighlighter"));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function worker(): FakeWorker {
  const [started] = FakeWorker.started;
  if (!started) throw new Error("No colouring worker was started");
  return started;
}

function highlight(code: string, isIncomplete: boolean, callback = vi.fn()) {
  const result = highlighter.highlight(
    { code, language: "TypeScript", isIncomplete, themes: ["github-light", "github-dark"] },
    callback,
  );
  return { result, callback };
}

describe("shikiHighlighter", () => {
  it("shows a streaming block's code at once as plain text, and its colours once the worker has them", async () => {
    const code = "const seats = 10;\nconst price = 40;";
    const { result, callback } = highlight(code, true);
    expect(result).toEqual(plain(code));
    expect(worker().script).toBe("blob:trampoline");
    await settle();
    expect(blobs[0]).toMatch(/^import ".*codeColours\.worker\.ts.*";$/);
    expect(worker().batches).toEqual([[{ code, language: "typescript" }]]);

    worker().reply([{ result: coloured(code) }]);
    await settle();
    expect(callback).toHaveBeenCalledWith(coloured(code));
  });

  it("leaves a finished block's plain text in place and colours it once, however often it is shown", async () => {
    const code = "const seats = 10;";
    const first = highlight(code, false);
    expect(first.result).toBeNull();
    worker().reply([{ result: coloured(code) }]);
    await settle();
    expect(first.callback).toHaveBeenCalledWith(coloured(code));

    const again = highlight(code, false);
    expect(again.result).toEqual(coloured(code));
    await settle();
    expect(worker().batches).toHaveLength(1);
    expect(again.callback).not.toHaveBeenCalled();
  });

  it("colours only the newest version of a growing block, which keeps the colours of its finished lines", async () => {
    const first = "const a = 1;\nconst";
    highlight(first, true);
    // Pieces arriving while the worker colours the first version: only the last one is worth colouring.
    const skipped = highlight(`${first} b = 2;`, true);
    const newest = `${first} b = 2;\nconst c = 3;`;
    highlight(newest, true);
    worker().reply([{ result: coloured(first) }]);
    await settle();
    expect(worker().batches.map((batch) => batch.map((job) => job.code))).toEqual([[first], [newest]]);
    expect(skipped.callback).not.toHaveBeenCalled();

    const { result } = highlight(`${newest}\n`, true);
    expect(result?.tokens).toEqual([
      [{ content: "const a = 1;", color: "#D73A49" }],
      [{ content: "const b = 2;" }],
      [{ content: "const c = 3;" }],
      [{ content: "" }],
    ]);
  });

  it.each([
    ["the worker does not start", (started: FakeWorker) => started.crash()],
    [
      "the worker cannot colour",
      (started: FakeWorker) => started.reply([{ failure: "The engine did not load" }]),
    ],
  ])("leaves code as plain text and logs once when %s", async (_, fail) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const { callback } = highlight("const a = 1;", false);
    fail(worker());
    await settle();
    expect(callback).not.toHaveBeenCalled();
    expect(log).toHaveBeenCalledTimes(1);
    expect(log.mock.calls[0]?.[0]).toBe("Failed to highlight code:");

    expect(highlight("const b = 2;", true).result).toEqual(plain("const b = 2;"));
    await settle();
    expect(worker().batches).toHaveLength(1);
    expect(log).toHaveBeenCalledTimes(1);
  });
});
