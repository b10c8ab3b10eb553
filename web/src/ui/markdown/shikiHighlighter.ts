import { startTransition } from "react";
import type { CodeHighlighterPlugin, HighlightOptions, HighlightResult, ThemeInput } from "streamdown";

import colourWorkerUrl from "@/ui/markdown/codeColours.worker.ts?worker&url";
import { type ColourJob, type Colouring, DARK_THEME, LIGHT_THEME } from "@/ui/markdown/codeColours";

/** Colours a batch of blocks, giving one outcome per block, in order. */
type Colourer = (jobs: ColourJob[]) => Promise<Colouring[]>;

/** Blocks sent in one batch: enough to keep the colourer busy, few enough that the first colours come soon. */
const BATCH = 12;

/** Colourings kept for blocks shown again, such as an answer's finished blocks when the view mounts anew. */
const KEPT = 500;

interface Job extends ColourJob {
  /** The block is still streaming: a later, longer version of its code supersedes this one. */
  growing: boolean;
  /** Handed to the worker, which colours it whatever comes after. */
  sent: boolean;
  callbacks: ((result: HighlightResult) => void)[];
}

const colourings = new Map<string, HighlightResult>();
/** The newest colouring of each language, whose whole lines a block growing from its code keeps meanwhile. */
const newest = new Map<string, { code: string; result: HighlightResult }>();
/** Blocks waiting for their colours, in the order asked, those with the worker first. */
const pending = new Map<string, Job>();
let colourer: Colourer | undefined;
let busy = false;
let unavailable = false;

const keyOf = (code: string, language: string) => `${language}\n${code}`;
const linesOf = (code: string) => code.split(/\r\n|\r|\n/);
const plain = (lines: string[]) => lines.map((content) => [{ content }]);

/**
 * What the block shows until its colours come: the code as plain text, keeping the colours of the whole lines
 * it shares with the newest colouring of its language, so that a streaming block does not lose its colours
 * with each piece.
 */
function provisional(code: string, language: string): HighlightResult {
  const lines = linesOf(code);
  const base = newest.get(language);
  if (!base || !code.startsWith(base.code)) return { tokens: plain(lines) };
  const kept = base.result.tokens.length - 1;
  return { ...base.result, tokens: [...base.result.tokens.slice(0, kept), ...plain(lines.slice(kept))] };
}

/**
 * The worker's script as the page may start it: a worker must come from the page's own origin, so a script
 * served from elsewhere (a harness that loads the view into another page) starts through a module of the
 * page's origin that imports it.
 */
function workerScript(script: URL): URL | string {
  if (script.origin === location.origin) return script;
  const trampoline = `import ${JSON.stringify(script.href)};`;
  return URL.createObjectURL(new Blob([trampoline], { type: "text/javascript" }));
}

function startWorker(): Colourer {
  const worker = new Worker(workerScript(new URL(colourWorkerUrl, import.meta.url)), {
    type: "module",
    name: "code colours",
  });
  let reply: { resolve: (colourings: Colouring[]) => void; reject: (failure: Error) => void } | undefined;
  worker.addEventListener("message", (event: MessageEvent<Colouring[]>) => reply?.resolve(event.data));
  worker.addEventListener("error", (event) => {
    event.preventDefault();
    reply?.reject(new Error(event.message || "The code colouring worker did not start"));
  });
  return (jobs) =>
    new Promise((resolve, reject) => {
      reply = { resolve, reject };
      worker.postMessage(jobs);
    });
}

/** Stops colouring for the page's life: whatever failed (the worker, the engine, a grammar) fails again. */
function giveUp(failure: unknown) {
  if (!unavailable) console.error("Failed to highlight code:", failure);
  unavailable = true;
  pending.clear();
}

function finish(jobs: Job[], outcomes: Colouring[]) {
  const done: (() => void)[] = [];
  jobs.forEach((job, index) => {
    const outcome = outcomes[index];
    if (!outcome || "failure" in outcome) {
      giveUp(outcome?.failure);
      return;
    }
    const key = keyOf(job.code, job.language);
    pending.delete(key);
    // A streaming block's colours are superseded by its next piece: only a finished block's are kept.
    if (!job.growing) {
      if (colourings.size >= KEPT) colourings.delete(colourings.keys().next().value!);
      colourings.set(key, outcome.result);
    }
    newest.set(job.language, { code: job.code, result: outcome.result });
    for (const callback of job.callbacks) done.push(() => callback(outcome.result));
  });
  // As a transition, like the text the colours belong to: an urgent update would make React drop the slices
  // of a render in progress and start it again.
  startTransition(() => {
    for (const apply of done) apply();
  });
}

async function send() {
  if (busy || unavailable) return;
  const jobs = [...pending.values()].filter((job) => !job.sent).slice(0, BATCH);
  if (jobs.length === 0) return;
  busy = true;
  for (const job of jobs) job.sent = true;
  try {
    colourer ??= startWorker();
    finish(jobs, await colourer(jobs.map(({ code, language }) => ({ code, language }))));
  } catch (failure) {
    giveUp(failure);
  } finally {
    busy = false;
    void send();
  }
}

function request(
  code: string,
  language: string,
  growing: boolean,
  callback: (result: HighlightResult) => void,
) {
  const key = keyOf(code, language);
  const job = pending.get(key);
  if (job) {
    job.growing &&= growing;
    job.callbacks.push(callback);
    return;
  }
  for (const [waiting, earlier] of pending) {
    const superseded = earlier.growing && earlier.language === language && code.startsWith(earlier.code);
    if (superseded && !earlier.sent) pending.delete(waiting);
  }
  pending.set(key, { code, language, growing, sent: false, callbacks: [callback] });
  void send();
}

/**
 * Code highlighting for the Markdown view. A block shows its code at once as plain text and gets its colours
 * when the worker has them: Shiki never runs on the page's thread, and a block already coloured gets its
 * colours at once. Where the worker fails, code stays plain text.
 */
export const shikiHighlighter: CodeHighlighterPlugin = {
  name: "shiki",
  type: "code-highlighter",
  // Every fence's code is shown and sent for colours; the worker colours a language it has no grammar for as
  // plain text. The list of grammars stays in the worker: on the page it would bring every grammar's chunk.
  getSupportedLanguages: () => [],
  getThemes: (): [ThemeInput, ThemeInput] => [LIGHT_THEME, DARK_THEME],
  supportsLanguage: () => true,
  highlight(
    { code, language, isIncomplete }: HighlightOptions,
    callback?: (result: HighlightResult) => void,
  ) {
    const name = language.toLowerCase();
    const known = colourings.get(keyOf(code, name));
    if (known) return known;
    if (callback && !unavailable) request(code, name, isIncomplete === true, callback);
    // A finished block already shows its code as plain text. Only a streaming block needs its newest code at
    // once: many blocks mounting together each re-rendering for it would hold a frame.
    return isIncomplete ? provisional(code, name) : null;
  },
};
