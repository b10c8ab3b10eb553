import { use } from "react";
import { type PluginConfig, Streamdown } from "streamdown/core";

import { AnswerImage, AnswerLink } from "@/ui/markdown/answerLinks";
import { holdsMath, loadMath } from "@/ui/markdown/mathFormulas";
import { mermaidDiagrams } from "@/ui/markdown/mermaidDiagrams";
import { shikiHighlighter } from "@/ui/markdown/shikiHighlighter";

const PLUGINS: PluginConfig = { mermaid: mermaidDiagrams, code: shikiHighlighter };

let mathPlugins: PluginConfig | undefined;

/**
 * The plugins for this text: with math only once it holds a formula. Until KaTeX has loaded the view suspends;
 * the same object every time after, since a new one would render every block again.
 */
function usePlugins(text: string): PluginConfig {
  if (!holdsMath(text)) return PLUGINS;
  mathPlugins ??= { ...PLUGINS, math: use(loadMath()) };
  return mathPlugins;
}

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
  const plugins = usePlugins(children);
  return (
    <Streamdown
      data-slot="markdown"
      mode="streaming"
      plugins={plugins}
      controls={CONTROLS}
      components={COMPONENTS}
      shikiTheme={THEMES}
      className="space-y-3 text-sm leading-relaxed wrap-break-word"
    >
      {children}
    </Streamdown>
  );
}
