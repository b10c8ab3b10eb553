import type { HighlighterCore } from "shiki/core";
import { bundledLanguages } from "shiki/langs";
import onigurumaUrl from "shiki/onig.wasm?url";
import type { HighlightResult } from "streamdown";

import { type ColourJob, type Colouring, DARK_THEME, LIGHT_THEME } from "@/ui/markdown/codeColours";

const PLAIN_LANGUAGES = new Set(["", "text", "txt", "plain", "plaintext"]);

/**
 * The regex engine's WebAssembly, fetched as a file and compiled while it streams in. Its inlined form would
 * decode some 600 kB of base64 and compile in one task.
 */
async function fetchEngine(): Promise<Response> {
  const response = await fetch(onigurumaUrl);
  if (!response.ok) throw new Error(`The code highlighter's engine did not load: ${response.status}`);
  return response;
}

let loading: Promise<HighlighterCore> | undefined;

/** Shiki on its Oniguruma (WASM) engine: its JavaScript regex engine colours code wrongly in WebKitGTK. */
function loadHighlighter(): Promise<HighlighterCore> {
  loading ??= (async () => {
    const [{ createHighlighterCore }, { createOnigurumaEngine }, { bundledThemes }] = await Promise.all([
      import("shiki/core"),
      import("shiki/engine/oniguruma"),
      import("shiki/themes"),
    ]);
    return createHighlighterCore({
      themes: [bundledThemes[LIGHT_THEME](), bundledThemes[DARK_THEME]()],
      langs: [],
      engine: createOnigurumaEngine(fetchEngine()),
    });
  })();
  return loading;
}

/** The grammar a fence's language names, or plain text for a language Shiki does not know. */
function grammarOf(language: string): string {
  return Object.hasOwn(bundledLanguages, language) ? language : "text";
}

/** The code's tokens in both themes, loading Shiki and the language's grammar on first use. */
async function colourCode(code: string, fenceLanguage: string): Promise<HighlightResult> {
  const language = grammarOf(fenceLanguage);
  const highlighter = await loadHighlighter();
  if (!PLAIN_LANGUAGES.has(language) && !highlighter.getLoadedLanguages().includes(language)) {
    await highlighter.loadLanguage(bundledLanguages[language as keyof typeof bundledLanguages]);
  }
  const { tokens, bg, fg, rootStyle } = highlighter.codeToTokens(code, {
    lang: language,
    themes: { light: LIGHT_THEME, dark: DARK_THEME },
  });
  return { tokens, bg, fg, rootStyle };
}

/** Colours the blocks in order, each failure its own outcome. */
export async function colourJobs(jobs: ColourJob[]): Promise<Colouring[]> {
  const colourings: Colouring[] = [];
  for (const { code, language } of jobs) {
    try {
      colourings.push({ result: await colourCode(code, language) });
    } catch (failure) {
      colourings.push({ failure: failure instanceof Error ? failure.message : String(failure) });
    }
  }
  return colourings;
}
