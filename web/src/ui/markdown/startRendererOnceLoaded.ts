import { lookUpAnswerFonts } from "@/ui/markdown/answerFonts";

/** How long after its load a window starts the renderer: past its first paint and the work that follows it. */
const RENDERER_DELAY_MS = 500;

/**
 * Starts the renderer while the window waits for its first answer: loading it takes one task of some 100 ms,
 * and its code runs cold the first time it renders each kind of block. Both would otherwise hold the first
 * frames of that answer. The warm-up imports the renderer itself. The fonts of the answer's faces are looked
 * up meanwhile, for the same reason.
 */
export function startRendererOnceLoaded() {
  const start = () =>
    setTimeout(() => {
      lookUpAnswerFonts();
      void import("@/ui/markdown/warmUpRenderer").then(({ warmUpRenderer }) => warmUpRenderer());
    }, RENDERER_DELAY_MS);
  if (document.readyState === "complete") start();
  else window.addEventListener("load", start, { once: true });
}
