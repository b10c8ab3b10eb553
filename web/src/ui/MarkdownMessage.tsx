import { lazy, Suspense } from "react";

import { startRendererOnceLoaded } from "@/ui/markdown/startRendererOnceLoaded";
import { useLatestEveryFrame } from "@/ui/markdown/useLatestEveryFrame";

const loadRenderer = () => import("@/ui/markdown/MarkdownView");

// KaTeX, the Markdown pipeline and the plugin glue load after the window's first paint; Mermaid and Shiki load
// later still, with the first diagram or code block.
const MarkdownView = lazy(loadRenderer);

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
