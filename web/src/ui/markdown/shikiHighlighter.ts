import type { HighlighterCore } from "shiki/core";
import { bundledLanguages } from "shiki/langs";
import onigurumaUrl from "shiki/onig.wasm?url";
import type { CodeHighlighterPlugin, HighlightOptions, HighlightResult, ThemeInput } from "streamdown";

const LIGHT_THEME = "github-light";
const DARK_THEME = "github-dark";
const PLAIN_LANGUAGES = new Set(["", "text", "txt", "plain", "plaintext"]);

/**
 * The regex engine's WebAssembly, fetched as a file and compiled while it streams in, off the page's thread. Its
 * inlined form would decode some 600 kB of base64 and compile on the page's thread: a frame of several hundred
 * ms in the middle of a streamed answer.
 */
async function fetchEngine(): Promise<Response> {
  const response = await fetch(onigurumaUrl);
  if (!response.ok) throw new Error(`The code highlighter's engine did not load: ${response.status}`);
  return response;
}

let loading: Promise<HighlighterCore> | undefined;
let ready: HighlighterCore | undefined;

/**
 * Shiki on its Oniguruma (WASM) engine: its JavaScript regex engine colours code wrongly in WebKitGTK. Loaded
 * on the first code block, so that answers without code never fetch it.
 */
function loadHighlighter(): Promise<HighlighterCore> {
  loading ??= (async () => {
    const [{ createHighlighterCore }, { createOnigurumaEngine }, { bundledThemes }] = await Promise.all([
      import("shiki/core"),
      import("shiki/engine/oniguruma"),
      import("shiki/themes"),
    ]);
    ready = await createHighlighterCore({
      themes: [bundledThemes[LIGHT_THEME](), bundledThemes[DARK_THEME]()],
      langs: [],
      engine: createOnigurumaEngine(fetchEngine()),
    });
    return ready;
  })();
  return loading;
}

function languageOf(language: string): string {
  const name = language.toLowerCase();
  return Object.hasOwn(bundledLanguages, name) ? name : "text";
}

function isLoaded(highlighter: HighlighterCore, language: string): boolean {
  return PLAIN_LANGUAGES.has(language) || highlighter.getLoadedLanguages().includes(language);
}

async function prepare(language: string): Promise<HighlighterCore> {
  const highlighter = await loadHighlighter();
  if (!isLoaded(highlighter, language)) {
    await highlighter.loadLanguage(bundledLanguages[language as keyof typeof bundledLanguages]);
  }
  return highlighter;
}

function tokens(highlighter: HighlighterCore, code: string, language: string): HighlightResult {
  const { tokens, bg, fg, rootStyle } = highlighter.codeToTokens(code, {
    lang: language,
    themes: { light: LIGHT_THEME, dark: DARK_THEME },
  });
  return { tokens, bg, fg, rootStyle };
}

/** Code highlighting for the Markdown view: synchronous once Shiki and the language are in, else by callback. */
export const shikiHighlighter: CodeHighlighterPlugin = {
  name: "shiki",
  type: "code-highlighter",
  getSupportedLanguages: () => Object.keys(bundledLanguages),
  getThemes: (): [ThemeInput, ThemeInput] => [LIGHT_THEME, DARK_THEME],
  supportsLanguage: (language) => Object.hasOwn(bundledLanguages, language.toLowerCase()),
  highlight({ code, language }: HighlightOptions, callback?: (result: HighlightResult) => void) {
    const name = languageOf(language);
    if (ready && isLoaded(ready, name)) return tokens(ready, code, name);
    prepare(name)
      .then((highlighter) => callback?.(tokens(highlighter, code, name)))
      .catch((failure: unknown) => console.error("Failed to highlight code:", failure));
    return null;
  },
};
