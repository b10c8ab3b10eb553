import { use } from "react";
import { defaultRehypePlugins, type PluginConfig, Streamdown, type StreamdownProps } from "streamdown/core";

import { AnswerImage, AnswerLink } from "@/ui/markdown/answerLinks";
import { holdsMath, loadMath } from "@/ui/markdown/mathFormulas";
import { mermaidDiagrams } from "@/ui/markdown/mermaidDiagrams";
import { shikiHighlighter } from "@/ui/markdown/shikiHighlighter";
import { useMountInSteps } from "@/ui/markdown/useMountInSteps";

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

/**
 * The renderer's own sanitising and hardening steps, each with its settings bound in once. The renderer keys
 * its processor on the settings of every step, serialising them for each block it renders: the sanitiser's
 * whole allow-list, up to a ms per block. A bound step keys on its identity alone.
 */
type RehypeStep = NonNullable<StreamdownProps["rehypePlugins"]>[number];
type RehypePlugin = Extract<RehypeStep, (...settings: never[]) => unknown>;

const REHYPE_PLUGINS: RehypeStep[] = Object.values(defaultRehypePlugins).map((step) => {
  if (!Array.isArray(step)) return step;
  const [plugin, settings] = step as [RehypePlugin, unknown];
  return function bound(this: ThisParameterType<RehypePlugin>) {
    return plugin.call(this, settings);
  };
});

const COMPONENTS = { a: AnswerLink, img: AnswerImage };

// One array for the view's whole life: the renderer hands it to every code block through a context, and a new
// array on each render would re-highlight every finished block of the answer for each streamed piece.
const THEMES: [string, string] = ["github-light", "github-dark"];

/**
 * Blocks before the last are finished: off screen, the browser skips their style, layout and paint, keeping
 * the size each had when last shown. A long answer otherwise costs its whole length in every frame it grows.
 */
const BLOCKS =
  "space-y-3 text-sm leading-relaxed wrap-break-word *:[contain-intrinsic-size:auto_2.5rem] " +
  "*:not-last:[content-visibility:auto]";

/**
 * The renderer behind the Markdown view. Answers and transcripts are outside input: the core renderer is used,
 * which escapes raw HTML instead of passing it through.
 */
export default function MarkdownView({ children }: { children: string }) {
  const text = useMountInSteps(children);
  const plugins = usePlugins(text);
  return (
    <Streamdown
      data-slot="markdown"
      mode="streaming"
      plugins={plugins}
      rehypePlugins={REHYPE_PLUGINS}
      controls={CONTROLS}
      components={COMPONENTS}
      shikiTheme={THEMES}
      className={BLOCKS}
    >
      {text}
    </Streamdown>
  );
}
