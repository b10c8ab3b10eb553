// A page with the Markdown view and nothing else, which tests and the benchmark drive through `markdownProbe`.
import "@/index.css";

import { Profiler, type ProfilerOnRenderCallback, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";

import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { HOSTILE_ANSWER, PLAIN_ANSWER, RICH_ANSWER, streamedPieces } from "./markdownFixtures";

const FIXTURES = { rich: RICH_ANSWER, hostile: HOSTILE_ANSWER, plain: PLAIN_ANSWER };

export interface MarkdownProbe {
  show(fixture: keyof typeof FIXTURES): void;
  /** Streams pieces into the view, a few per task as a fast model would, and gives the frames it took. */
  stream(count: number, piecesPerTask: number): Promise<StreamFrames>;
  /**
   * How many times the view has rendered again synchronously inside a commit, for a state set in a layout
   * effect (counted only in React's development build, which the tests run).
   */
  nestedUpdates(): number;
}

export interface StreamFrames {
  /** The longest time between two frames, in ms. */
  longest: number;
  /** How many frames came more than 33 ms after the one before. */
  slow: number;
  frames: number;
  /** From the first piece until the view has taken the last one, in ms. */
  elapsed: number;
}

declare global {
  interface Window {
    markdownProbe?: MarkdownProbe;
  }
}

let nestedUpdates = 0;
const countNestedUpdates: ProfilerOnRenderCallback = (_id, phase) => {
  if (phase === "nested-update") nestedUpdates += 1;
};

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

export function Harness() {
  const [text, setText] = useState("");
  useEffect(() => {
    window.markdownProbe = {
      show: (fixture) => setText(FIXTURES[fixture]),
      nestedUpdates: () => nestedUpdates,
      async stream(count, piecesPerTask) {
        const pieces = streamedPieces(count);
        const started = performance.now();
        const frames: StreamFrames = { longest: 0, slow: 0, frames: 0, elapsed: 0 };
        let last = started;
        let measuring = true;
        const frame = (now: number) => {
          frames.longest = Math.max(frames.longest, now - last);
          if (now - last > 33) frames.slow += 1;
          frames.frames += 1;
          last = now;
          if (measuring) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
        let answer = "";
        for (let at = 0; at < pieces.length; at += piecesPerTask) {
          answer += pieces.slice(at, at + piecesPerTask).join("");
          setText(answer);
          await nextTask();
        }
        frames.elapsed = performance.now() - started;
        await new Promise((resolve) => setTimeout(resolve, 300));
        measuring = false;
        return frames;
      },
    };
  }, []);
  return (
    // The app's pages do not scroll as a whole, so the harness scrolls its own box.
    <div data-harness className="h-screen overflow-auto p-4">
      <Profiler id="markdown" onRender={countNestedUpdates}>
        <MarkdownMessage>{text}</MarkdownMessage>
      </Profiler>
    </div>
  );
}

const root = document.getElementById("root");
if (!root) throw new Error("The harness page has no #root element");
createRoot(root).render(<Harness />);
