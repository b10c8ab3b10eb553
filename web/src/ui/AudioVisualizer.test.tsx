import { render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AudioVisualizer } from "@/ui/AudioVisualizer";

/** The web view's audio graph, reduced to what the visualizer touches, with every connection recorded. */
class FakeNode {
  readonly targets: FakeNode[] = [];
  connect(target: FakeNode) {
    this.targets.push(target);
    return target;
  }
}

class FakeParam {
  value = 0;
  readonly ramps: [value: number, time: number][] = [];
  setValueAtTime() {}
  linearRampToValueAtTime(value: number, time: number) {
    this.ramps.push([value, time]);
  }
}

class FakeOscillator extends FakeNode {
  type = "sine";
  readonly frequency = new FakeParam();
  started = false;
  stopped = false;
  start() {
    this.started = true;
  }
  stop() {
    this.stopped = true;
  }
}

class FakeAnalyser extends FakeNode {
  fftSize = 2048;
  smoothingTimeConstant = 0;
  level = 0;
  get frequencyBinCount() {
    return this.fftSize / 2;
  }
  getByteFrequencyData(levels: Uint8Array) {
    levels.fill(this.level);
  }
}

class FakeAudioContext {
  static made: FakeAudioContext[] = [];
  readonly destination = new FakeNode();
  readonly oscillators: FakeOscillator[] = [];
  readonly gains: (FakeNode & { gain: FakeParam })[] = [];
  readonly sources: unknown[] = [];
  analyser?: FakeAnalyser;
  currentTime = 3;
  closed = false;
  constructor() {
    FakeAudioContext.made.push(this);
  }
  createAnalyser() {
    this.analyser = new FakeAnalyser();
    return this.analyser;
  }
  createOscillator() {
    const oscillator = new FakeOscillator();
    this.oscillators.push(oscillator);
    return oscillator;
  }
  createGain() {
    const gain = Object.assign(new FakeNode(), { gain: new FakeParam() });
    this.gains.push(gain);
    return gain;
  }
  createMediaStreamSource(stream: unknown) {
    this.sources.push(stream);
    return new FakeNode();
  }
  close() {
    this.closed = true;
    return Promise.resolve();
  }
}

interface Bar {
  fill: string;
  rect: [number, number, number, number];
}

let bars: Bar[];
let transforms: number[][];
let drawings: number;

beforeEach(() => {
  vi.useFakeTimers();
  FakeAudioContext.made = [];
  vi.stubGlobal("AudioContext", FakeAudioContext);
  bars = [];
  transforms = [];
  drawings = 0;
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
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({
    width: 1026,
    height: 32,
  } as DOMRect);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const context = () => FakeAudioContext.made.at(-1)!;

describe("AudioVisualizer", () => {
  it("animates from eight silent oscillators into the analyser alone while recording without a stream", () => {
    const { unmount } = render(<AudioVisualizer isRecording />);
    const audio = context();
    expect(audio.analyser).toMatchObject({ fftSize: 512, smoothingTimeConstant: 0.8 });
    expect(audio.oscillators.map(({ type, frequency }) => [type, frequency.value])).toEqual([
      ["sine", 120],
      ["triangle", 240],
      ["sine", 350],
      ["triangle", 500],
      ["sine", 800],
      ["triangle", 1200],
      ["sine", 2000],
      ["triangle", 3500],
    ]);
    expect(audio.oscillators.every((oscillator) => oscillator.started)).toBe(true);
    expect(audio.gains.map(({ gain }) => gain.value)).toEqual(Array(8).fill(0.01));
    expect(audio.gains.every((gain) => gain.targets[0] === audio.analyser)).toBe(true);
    expect(audio.analyser!.targets).toEqual([]);

    vi.advanceTimersByTime(100);
    for (const { gain } of audio.gains) {
      const [[value, time]] = gain.ramps as [[number, number]];
      expect(time).toBeCloseTo(3.05);
      expect(value).toBeGreaterThanOrEqual(0);
      expect(value).toBeLessThan(0.2);
    }

    unmount();
    expect(audio.oscillators.every((oscillator) => oscillator.stopped)).toBe(true);
    expect(audio.closed).toBe(true);
    const ramps = audio.gains[0]!.gain.ramps.length;
    vi.advanceTimersByTime(500);
    expect(audio.gains[0]!.gain.ramps).toHaveLength(ramps);
  });

  it("shows a given stream, and starts and stops with the recording flag", () => {
    const stream = {} as MediaStream;
    const { rerender } = render(<AudioVisualizer stream={stream} isRecording={false} />);
    expect(FakeAudioContext.made).toHaveLength(0);
    rerender(<AudioVisualizer stream={stream} isRecording />);
    expect(context().sources).toEqual([stream]);
    expect(context().oscillators).toEqual([]);
    rerender(<AudioVisualizer stream={stream} isRecording={false} />);
    expect(context().closed).toBe(true);
  });

  it("draws bars of at least 2 px in silence, grey by level, at the same scale after a restart", () => {
    vi.stubGlobal("devicePixelRatio", 2);
    const { container, rerender } = render(<AudioVisualizer isRecording />);
    const canvas = container.querySelector("canvas")!;
    expect([canvas.width, canvas.height, canvas.style.width]).toEqual([2048, 60, "1024px"]);
    // 256 bins over 1024 px: 4 px per bin less the 4 px spacing, so the 2 px minimum holds.
    expect(bars).toHaveLength(512);
    expect(bars[0]).toEqual({ fill: "rgb(100, 100, 100)", rect: [0, 13, 2, 2] });
    expect(bars[1]).toEqual({ fill: "rgb(100, 100, 100)", rect: [0, 15, 2, 2] });
    expect(bars[2]!.rect[0]).toBe(6);

    context().analyser!.level = 255;
    vi.advanceTimersByTime(40);
    expect(bars[0]).toEqual({ fill: "rgb(255, 255, 255)", rect: [0, 0, 2, 15] });

    rerender(<AudioVisualizer isRecording={false} />);
    rerender(<AudioVisualizer isRecording />);
    expect(new Set(transforms.map((matrix) => matrix.join()))).toEqual(new Set(["2,0,0,2,0,0"]));
  });

  it("redraws at most about 30 times a second, and not while the levels stay the same", () => {
    render(<AudioVisualizer isRecording />);
    expect(drawings).toBe(1);
    const analyser = context().analyser!;

    // Steady levels: frames pass without a repaint.
    vi.advanceTimersByTime(200);
    expect(drawings).toBe(1);

    // Levels changing on every frame: one drawing in every two 16 ms frames.
    const frames = 30;
    for (let frame = 0; frame < frames; frame++) {
      analyser.level = frame % 255;
      vi.advanceTimersToNextFrame();
    }
    expect(drawings - 1).toBeGreaterThanOrEqual(frames / 2 - 1);
    expect(drawings - 1).toBeLessThanOrEqual(frames / 2 + 1);
  });

  it('logs "Error starting visualization:" and draws nothing when audio cannot start', () => {
    vi.stubGlobal(
      "AudioContext",
      class {
        constructor() {
          throw new Error("no audio");
        }
      },
    );
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    render(<AudioVisualizer isRecording />);
    expect(log).toHaveBeenCalledWith("Error starting visualization:", new Error("no audio"));
    expect(bars).toEqual([]);
  });
});
