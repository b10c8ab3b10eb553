import { useEffect, useRef } from "react";

import { syntheticLevels } from "@/ui/syntheticLevels";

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
/** What is drawn before the first reading: silence, as bars of the minimum height. */
const SILENCE = new Uint8Array(256);

/**
 * Where the bars come from: called with a function that takes each new reading (bytes from 0 to 255, one per
 * bar), it answers the function that stops the readings.
 */
export type LevelSource = (onLevels: (levels: Uint8Array) => void) => () => void;

interface Visualization {
  /** Draws the latest reading again at once: resizing a canvas clears it. */
  redraw(): void;
  stop(): void;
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

function start(canvas: HTMLCanvasElement, source: LevelSource): Visualization | undefined {
  let latest: Uint8Array = SILENCE;
  let shown: Uint8Array | undefined;
  let drawnAt: number | undefined;
  let frame: number | undefined;
  let stopReadings = () => {};
  const paint = () => {
    shown = latest;
    drawBars(canvas, latest);
  };
  const draw = (now: number) => {
    frame = requestAnimationFrame(draw);
    if (drawnAt !== undefined && now - drawnAt < MIN_DRAW_GAP_MS) return;
    // A reading already shown (steady silence) needs no repaint.
    if (latest === shown) return;
    drawnAt = now;
    paint();
  };
  try {
    stopReadings = source((levels) => (latest = levels));
    draw(performance.now());
  } catch (failure) {
    console.error("Error starting visualization:", failure);
    if (frame !== undefined) cancelAnimationFrame(frame);
    stopReadings();
    return undefined;
  }
  return {
    redraw: paint,
    stop() {
      if (frame !== undefined) cancelAnimationFrame(frame);
      stopReadings();
    },
  };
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
  /** The readings to show (the host's, of the microphone); without one, synthetic ones while recording. */
  levels?: LevelSource;
  isRecording: boolean;
}

/** Bars of the audio levels, drawn while recording. */
export function AudioVisualizer({ levels, isRecording }: AudioVisualizerProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const running = useRef<Visualization | undefined>(undefined);

  // Sized from its box whenever the box changes (it may mount while its row is still sliding in), and from
  // the window for a change of pixel ratio; either clears the canvas, so the latest reading is drawn again.
  useEffect(() => {
    const box = boxRef.current;
    const canvas = canvasRef.current;
    if (!box || !canvas) return;
    const resize = () => {
      fitCanvas(box, canvas);
      running.current?.redraw();
    };
    resize();
    const boxWatch = new ResizeObserver(resize);
    boxWatch.observe(box);
    window.addEventListener("resize", resize);
    return () => {
      boxWatch.disconnect();
      window.removeEventListener("resize", resize);
    };
  }, []);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!isRecording || !canvas) return;
    const visualization = start(canvas, levels ?? syntheticLevels);
    running.current = visualization;
    return () => {
      visualization?.stop();
      running.current = undefined;
    };
  }, [levels, isRecording]);

  return (
    <div ref={boxRef} className="h-8 w-full pt-2 pl-4">
      <canvas ref={canvasRef} aria-hidden="true" />
    </div>
  );
}
