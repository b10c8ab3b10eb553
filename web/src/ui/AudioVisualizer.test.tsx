import { act, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AudioVisualizer, type LevelSource } from "@/ui/AudioVisualizer";

interface Bar {
  fill: string;
  rect: [number, number, number, number];
}

let bars: Bar[];
let transforms: number[][];
let drawings: number;
let boxWidth: number;
let boxWatchers: ResizeObserverCallback[];

/** A level source the test drives: `send` hands a reading of one value for every bin to the visualizer. */
function testLevels() {
  const listeners = new Set<(levels: Uint8Array) => void>();
  const source: LevelSource = (onLevels) => {
    listeners.add(onLevels);
    return () => listeners.delete(onLevels);
  };
  const send = (value: number) => listeners.forEach((listener) => listener(new Uint8Array(256).fill(value)));
  return { source, send, listening: () => listeners.size };
}

/** The box takes a new width, and the observers hear of it as a browser would tell them. */
function resizeBox(width: number) {
  boxWidth = width;
  act(() => boxWatchers.forEach((watcher) => watcher([], {} as ResizeObserver)));
}

beforeEach(() => {
  vi.useFakeTimers();
  bars = [];
  transforms = [];
  drawings = 0;
  boxWidth = 1026;
  boxWatchers = [];
  const drawing = {
    fillStyle: "",
    setTransform: (...matrix: number[]) => transforms.push(matrix),
    clearRect: () => {
      bars = [];
      drawings += 1;
    },
    fillRect(...rect: [number, number, number, number]) {
      bars.push({ fill: this.fillStyle, rect });
    },
  };
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(drawing as never);
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(
    () => ({ width: boxWidth, height: 32 }) as DOMRect,
  );
  vi.stubGlobal(
    "ResizeObserver",
    class {
      constructor(callback: ResizeObserverCallback) {
        boxWatchers.push(callback);
      }
      observe() {}
      disconnect() {
        boxWatchers = [];
      }
    },
  );
  // No page opens Web Audio: the visualizer never needs it.
  vi.stubGlobal(
    "AudioContext",
    class {
      constructor() {
        throw new Error("no Web Audio in the pages");
      }
    },
  );
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("AudioVisualizer", () => {
  it("draws the readings it is given while recording, and stops hearing them when the recording stops", () => {
    const levels = testLevels();
    const { rerender } = render(<AudioVisualizer levels={levels.source} isRecording={false} />);
    expect(levels.listening()).toBe(0);
    rerender(<AudioVisualizer levels={levels.source} isRecording />);
    expect(levels.listening()).toBe(1);
    levels.send(255);
    vi.advanceTimersByTime(40);
    expect(bars[0]).toEqual({ fill: "rgb(255, 255, 255)", rect: [0, 0, 2, 15] });
    rerender(<AudioVisualizer levels={levels.source} isRecording={false} />);
    expect(levels.listening()).toBe(0);
  });

  it("draws bars of at least 2 px in silence, grey by level, at the same scale after a restart", () => {
    vi.stubGlobal("devicePixelRatio", 2);
    const levels = testLevels();
    const { container, rerender } = render(<AudioVisualizer levels={levels.source} isRecording />);
    const canvas = container.querySelector("canvas")!;
    expect([canvas.width, canvas.height, canvas.style.width]).toEqual([2048, 60, "1024px"]);
    // 256 bins over 1024 px: 4 px per bin less the 4 px spacing, so the 2 px minimum holds.
    expect(bars).toHaveLength(512);
    expect(bars[0]).toEqual({ fill: "rgb(100, 100, 100)", rect: [0, 13, 2, 2] });
    expect(bars[1]).toEqual({ fill: "rgb(100, 100, 100)", rect: [0, 15, 2, 2] });
    expect(bars[2]!.rect[0]).toBe(6);

    rerender(<AudioVisualizer levels={levels.source} isRecording={false} />);
    rerender(<AudioVisualizer levels={levels.source} isRecording />);
    expect(new Set(transforms.map((matrix) => matrix.join()))).toEqual(new Set(["2,0,0,2,0,0"]));
  });

  it("redraws at most about 30 times a second, and not while no new reading comes", () => {
    const levels = testLevels();
    render(<AudioVisualizer levels={levels.source} isRecording />);
    expect(drawings).toBe(1);

    vi.advanceTimersByTime(200);
    expect(drawings).toBe(1);

    // A reading on every frame: one drawing in every two 16 ms frames.
    const frames = 30;
    for (let frame = 0; frame < frames; frame++) {
      levels.send(frame);
      vi.advanceTimersToNextFrame();
    }
    expect(drawings - 1).toBeGreaterThanOrEqual(frames / 2 - 1);
    expect(drawings - 1).toBeLessThanOrEqual(frames / 2 + 1);
  });

  it("animates speech-like bars from its synthetic source without a sound of its own, and stops them", () => {
    const { unmount } = render(<AudioVisualizer isRecording />);
    const heights = () => bars.filter((_, index) => index % 2 === 0).map(({ rect }) => rect[3]);
    vi.advanceTimersByTime(1000);
    const first = heights();
    // The oscillators' bins (120 Hz … 3500 Hz over 93.75 Hz bins) stand out; the top of the range stays low.
    for (const bin of [1, 3, 4, 5, 9, 13, 21, 37]) expect(first[bin]).toBeGreaterThan(4);
    expect(first[200]).toBe(2);
    vi.advanceTimersByTime(1000);
    expect(heights()).not.toEqual(first);

    unmount();
    const drawn = drawings;
    vi.advanceTimersByTime(500);
    expect(drawings).toBe(drawn);
  });

  // Sized from its box whenever the box changes, and drawn again after any resize.
  it.each([
    ["the box grows once the row has slid in", 300, 1026, 1024],
    ["the box narrows", 1026, 500, 498],
  ])("when %s the canvas follows, and a steady reading shows again", (_, from, to, shownWidth) => {
    boxWidth = from;
    const levels = testLevels();
    const { container } = render(<AudioVisualizer levels={levels.source} isRecording />);
    levels.send(128);
    vi.advanceTimersByTime(40);
    const steady = bars.length;
    expect(steady).toBeGreaterThan(0);

    resizeBox(to);

    const canvas = container.querySelector("canvas")!;
    expect([canvas.width, canvas.style.width]).toEqual([shownWidth, `${shownWidth}px`]);
    // The resize cleared the canvas; the same steady reading is drawn again at once, at the new size.
    expect(bars).toHaveLength(steady);
    expect(bars[0]!.fill).toBe("rgb(177, 177, 177)");
    vi.advanceTimersByTime(200);
    expect(bars).toHaveLength(steady);
  });
});
