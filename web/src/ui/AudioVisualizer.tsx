import { useEffect, useRef } from "react";

const FFT_SIZE = 512;
const SMOOTHING = 0.8;
const MIN_BAR_HEIGHT = 2;
const MIN_BAR_WIDTH = 2;
const BAR_SPACING = 4;
const GREY_FLOOR = 100;
const GREY_RANGE = 155;
/** The canvas sits this much inside its box. */
const CANVAS_INSET = 2;
/**
 * About 30 drawings a second (a little under 1000 / 30, so every other frame of a 60 Hz display draws). The web
 * view paints without the graphics card, and a redraw on every frame kept its thread too busy for the page's
 * own changes, such as a streamed answer, to show promptly.
 */
const MIN_DRAW_GAP_MS = 30;

/** The synthetic source: speech-like bands, odd ones sine and even ones triangle, started almost silent. */
const OSCILLATOR_FREQUENCIES = [120, 240, 350, 500, 800, 1200, 2000, 3500];
const START_GAIN = 0.01;
const LEVEL_TICK_MS = 100;
const LEVEL_RAMP_SECONDS = 0.05;

interface Visualization {
  context: AudioContext;
  oscillators: OscillatorNode[];
  timer?: ReturnType<typeof setInterval>;
  frame?: number;
}

/** Draws one frame of mirrored bars around the middle, in display pixels whatever the pixel ratio. */
function drawBars(canvas: HTMLCanvasElement, levels: Uint8Array) {
  const drawing = canvas.getContext("2d");
  if (!drawing) return;
  const ratio = window.devicePixelRatio || 1;
  // Set, not multiplied: a stop and a new start must not scale the drawing twice.
  drawing.setTransform(ratio, 0, 0, ratio, 0, 0);
  const width = canvas.width / ratio;
  const height = canvas.height / ratio;
  drawing.clearRect(0, 0, width, height);
  const barWidth = Math.max(MIN_BAR_WIDTH, width / levels.length - BAR_SPACING);
  const middle = height / 2;
  let x = 0;
  for (const level of levels) {
    const value = level / 255;
    const barHeight = Math.max(MIN_BAR_HEIGHT, value * middle);
    const grey = Math.floor(value * GREY_RANGE) + GREY_FLOOR;
    drawing.fillStyle = `rgb(${grey}, ${grey}, ${grey})`;
    drawing.fillRect(x, middle - barHeight, barWidth, barHeight);
    drawing.fillRect(x, middle, barWidth, barHeight);
    x += barWidth + BAR_SPACING;
  }
}

function startSyntheticSource(context: AudioContext, analyser: AnalyserNode, running: Visualization) {
  const gains = OSCILLATOR_FREQUENCIES.map((frequency, index) => {
    const oscillator = context.createOscillator();
    oscillator.type = index % 2 === 0 ? "sine" : "triangle";
    oscillator.frequency.value = frequency;
    const gain = context.createGain();
    gain.gain.value = START_GAIN;
    // Into the analyser only, never to the speakers: the bars move and nothing is heard.
    oscillator.connect(gain);
    gain.connect(analyser);
    oscillator.start();
    running.oscillators.push(oscillator);
    return gain;
  });
  running.timer = setInterval(() => {
    const start = context.currentTime;
    gains.forEach(({ gain }, index) => {
      const amplitude = 0.02 + Math.random() * 0.08;
      const wave = 0.5 + 0.5 * Math.sin(Date.now() / (200 + 50 * index));
      const burst = Math.random() > 0.7 ? Math.random() * 0.1 : 0;
      gain.setValueAtTime(gain.value, start);
      gain.linearRampToValueAtTime(amplitude * wave + burst, start + LEVEL_RAMP_SECONDS);
    });
  }, LEVEL_TICK_MS);
}

function start(canvas: HTMLCanvasElement, stream: MediaStream | null | undefined): Visualization | undefined {
  let running: Visualization | undefined;
  try {
    const context = new AudioContext();
    running = { context, oscillators: [] };
    const analyser = context.createAnalyser();
    analyser.fftSize = FFT_SIZE;
    analyser.smoothingTimeConstant = SMOOTHING;
    if (stream) context.createMediaStreamSource(stream).connect(analyser);
    else startSyntheticSource(context, analyser, running);
    const levels = new Uint8Array(analyser.frequencyBinCount);
    const shown = new Uint8Array(levels.length);
    const visualization = running;
    let drawnAt: number | undefined;
    const draw = (now: number) => {
      visualization.frame = requestAnimationFrame(draw);
      if (drawnAt !== undefined && now - drawnAt < MIN_DRAW_GAP_MS) return;
      analyser.getByteFrequencyData(levels);
      // Levels as already shown (steady silence) need no repaint.
      if (drawnAt !== undefined && levels.every((level, index) => level === shown[index])) return;
      drawnAt = now;
      shown.set(levels);
      drawBars(canvas, levels);
    };
    draw(performance.now());
    return running;
  } catch (failure) {
    console.error("Error starting visualization:", failure);
    if (running) stop(running);
    return undefined;
  }
}

function stop(running: Visualization) {
  if (running.frame !== undefined) cancelAnimationFrame(running.frame);
  clearInterval(running.timer);
  for (const oscillator of running.oscillators) {
    try {
      oscillator.stop();
    } catch {
      // An oscillator that never started or already stopped has nothing to stop.
    }
  }
  running.oscillators = [];
  running.context.close().catch(() => {});
}

/** Sizes the canvas to its box, sharp on high-density screens. */
function fitCanvas(box: HTMLElement, canvas: HTMLCanvasElement) {
  const ratio = window.devicePixelRatio || 1;
  const { width, height } = box.getBoundingClientRect();
  const shownWidth = Math.max(0, width - CANVAS_INSET);
  const shownHeight = Math.max(0, height - CANVAS_INSET);
  canvas.width = shownWidth * ratio;
  canvas.height = shownHeight * ratio;
  canvas.style.width = `${shownWidth}px`;
  canvas.style.height = `${shownHeight}px`;
}

interface AudioVisualizerProps {
  /** A live stream to show; without one, a synthetic source animates the bars while recording. */
  stream?: MediaStream | null;
  isRecording: boolean;
}

/** Bars of the audio levels, drawn while recording. */
export function AudioVisualizer({ stream, isRecording }: AudioVisualizerProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const box = boxRef.current;
    const canvas = canvasRef.current;
    if (!box || !canvas) return;
    const resize = () => fitCanvas(box, canvas);
    resize();
    window.addEventListener("resize", resize);
    return () => window.removeEventListener("resize", resize);
  }, []);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!isRecording || !canvas) return;
    const running = start(canvas, stream);
    return () => {
      if (running) stop(running);
    };
  }, [stream, isRecording]);

  return (
    <div ref={boxRef} className="h-8 w-full pt-2 pl-4">
      <canvas ref={canvasRef} aria-hidden="true" />
    </div>
  );
}
