import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";

import MarkdownView from "@/ui/markdown/MarkdownView";

/**
 * A short answer with the common kinds of block and text, but no code, diagram or formula, which would load
 * their heavy parts for a window that may never show one.
 */
const SAMPLE = [
  "### Next step",
  "",
  "Ask about **budget** and *timeline*, then [book](https://example.com) a call.",
  "",
  "- Open with the pain",
  "1. Quantify it",
  "",
  "> A quote",
  "",
  "| Signal | Action |",
  "| --- | --- |",
  "| price | `offer` |",
].join("\n");

/** The sample is rendered in as many parts, each grown by a few characters as a streamed answer grows. */
const PARTS = 16;

const whenIdle: (work: () => void) => void =
  typeof requestIdleCallback === "function"
    ? (work) => requestIdleCallback(work, { timeout: 1_000 })
    : (work) => setTimeout(work, 50);

/**
 * Streams a short sample into a view that is never attached, one small part at each idle moment. The first
 * render of each block kind compiles the parser's, the sanitiser's and React's code for it: done here, that
 * work no longer lands in one long frame at the start of the window's first answer.
 */
export function warmUpRenderer() {
  const root = createRoot(document.createElement("div"));
  const step = (part: number) => {
    if (part > PARTS) {
      root.unmount();
      return;
    }
    const text = SAMPLE.slice(0, Math.ceil((SAMPLE.length * part) / PARTS));
    flushSync(() => root.render(<MarkdownView>{text}</MarkdownView>));
    whenIdle(() => step(part + 1));
  };
  whenIdle(() => step(1));
}
