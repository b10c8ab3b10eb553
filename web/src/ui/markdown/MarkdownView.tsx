import "katex/dist/katex.min.css";

import { math } from "@streamdown/math";
import { Streamdown } from "streamdown/core";

import { AnswerImage, AnswerLink } from "@/ui/markdown/answerLinks";
import { mermaidDiagrams } from "@/ui/markdown/mermaidDiagrams";
import { shikiHighlighter } from "@/ui/markdown/shikiHighlighter";

// KaTeX runs untrusted (its default): no \href to script addresses and no HTML extensions.
const PLUGINS = { math, mermaid: mermaidDiagrams, code: shikiHighlighter };

const CONTROLS = {
  table: true,
  code: true,
  mermaid: { download: true, copy: true, fullscreen: false, panZoom: false },
};

const COMPONENTS = { a: AnswerLink, img: AnswerImage };

// One array for the view's whole life: the renderer hands it to every code block through a context, and a new
// array on each render would re-highlight every finished block of the answer for each streamed piece.
const THEMES: [string, string] = ["github-light", "github-dark"];

/**
 * The renderer behind the Markdown view. Answers and transcripts are outside input: the core renderer is used,
 * which escapes raw HTML instead of passing it through.
 */
export default function MarkdownView({ children }: { children: string }) {
  return (
    <Streamdown
      data-slot="markdown"
      mode="streaming"
      plugins={PLUGINS}
      controls={CONTROLS}
      components={COMPONENTS}
      shikiTheme={THEMES}
      className="space-y-3 text-sm leading-relaxed wrap-break-word"
    >
      {children}
    </Streamdown>
  );
}
