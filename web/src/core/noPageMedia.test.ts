import { describe, expect, it } from "vitest";

// Every module of the pages, as text (the tests and the browser tests' own pages aside).
const modules = import.meta.glob<string>(["/src/**/*.{ts,tsx}", "!/src/**/*.test.{ts,tsx}"], {
  query: "?raw",
  import: "default",
  eager: true,
});

// What would take a page into the web view's media stack (GStreamer): Web Audio, capture, recording.
const MEDIA_USE =
  /\b(?:webkit|Offline)?AudioContext\s*\(|\b(?:AudioWorklet\w*|MediaRecorder|getUserMedia|getDisplayMedia)\b/;

function mediaUse(source: string): string | undefined {
  return MEDIA_USE.exec(source)?.[0];
}

describe("the pages' use of the web view's media stack", () => {
  it.each([
    ["new AudioContext()", "AudioContext("],
    ["new window.webkitAudioContext ()", "webkitAudioContext ("],
    ["navigator.mediaDevices.getUserMedia({ audio: true })", "getUserMedia"],
    ["const recorder = new MediaRecorder(stream)", "MediaRecorder"],
    ["context.audioWorklet.addModule(url)", undefined],
    ["new AudioWorkletNode(context, name)", "AudioWorkletNode"],
    ["interface SystemAudioContext { useSystemPrompt: boolean }", undefined],
    ["loadSystemAudioContext()", undefined],
  ])("finds it in %j", (source, found) => {
    expect(mediaUse(source)).toBe(found);
  });

  it("is none: the host records the microphone and the visualizer draws in plain script", () => {
    expect(Object.keys(modules).length).toBeGreaterThan(50);
    const users = Object.entries(modules)
      .map(([path, source]) => [path, mediaUse(source)])
      .filter(([, found]) => found !== undefined);
    expect(users).toEqual([]);
  });
});
