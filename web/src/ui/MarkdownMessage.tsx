import { lazy, Suspense } from "react";

import { lookUpAnswerFonts } from "@/ui/markdown/answerFonts";
import { useLatestEveryFrame } from "@/ui/markdown/useLatestEveryFrame";

const loadRenderer = () => import("@/ui/markdown/MarkdownView");

// KaTeX, the Markdown pipeline and the plugin glue load after the window's first paint; Mermaid and Shiki load
// later still, with the first diagram or code block.
const MarkdownView = lazy(loadRenderer);

/** How long after its load a window starts the renderer: past its first paint and the work that follows it. */
const RENDERER_DELAY_MS = 500;

/**
 * Starts the renderer while the window waits for its first answer: loading it takes one task of some 100 ms,
 * and its code runs cold the first time it renders each kind of block. Both would otherwise hold the first
 * frames of that answer. The warm-up imports the renderer itself. The fonts of the answer's faces are looked
 * up meanwhile, for the same reason.
 */
function startRendererOnceLoaded() {
  const start = () =>
    setTimeout(() => {
      lookUpAnswerFonts();
      void import("@/ui/markdown/warmUpRenderer").then(({ warmUpRenderer }) => warmUpRenderer());
    }, RENDERER_DELAY_MS);
  if (document.readyState === "complete") start();
  else window.addEventListener("load", start, { once: true });
}

startRendererOnceLoaded();

/** A model answer or stored message as Markdown, re-rendered as the text grows. */
export function MarkdownMessage({ children }: { children: string }) {
  const text = useLatestEveryFrame(children);
  return (
    <Suspense
      fallback={<div className="text-sm leading-relaxed wrap-break-word whitespace-pre-wrap">{text}</div>}
    >
      <MarkdownView>{text}</MarkdownView>
    </Suspense>
  );
}
