/**
 * Speech-like bars for a visualizer without a sound of its own (the call's capture runs in the host), made
 * in plain script the way a web page's analyser would read eight quiet oscillators: 256 bins of 93.75 Hz
 * (512 points at 48 kHz), Blackman-windowed peaks, magnitudes smoothed 0.8, −100…−30 dB over 0…255.
 */

const BINS = 256;
const BIN_HZ = 48_000 / 512;
const SMOOTHING = 0.8;
const MIN_DECIBELS = -100;
const MAX_DECIBELS = -30;
/** How a windowed sine of amplitude 1 spreads over its bin and the two on each side. */
const PEAK_SHAPE = [0.21, 0.125, 0.02];
/** A triangle wave's first odd harmonics, relative to its fundamental (1/n²). */
const TRIANGLE_HARMONICS = [1, 1 / 9, 1 / 25, 1 / 49];
const TRIANGLE_FUNDAMENTAL = 8 / Math.PI ** 2;

const OSCILLATOR_FREQUENCIES = [120, 240, 350, 500, 800, 1200, 2000, 3500];
const START_GAIN = 0.01;
const LEVEL_TICK_MS = 100;
const LEVEL_RAMP_MS = 50;
/** About as often as the visualizer draws. */
const READING_MS = 33;

interface Ramp {
  from: number;
  to: number;
  startedAt: number;
}

function gainAt({ from, to, startedAt }: Ramp, now: number): number {
  const progress = Math.min(1, (now - startedAt) / LEVEL_RAMP_MS);
  return from + (to - from) * progress;
}

/** The magnitudes of one reading: each oscillator's peak (and a triangle's harmonics) at its gain. */
function magnitudes(gains: number[]): Float64Array {
  const spectrum = new Float64Array(BINS);
  gains.forEach((gain, index) => {
    const sine = index % 2 === 0;
    const partials = sine ? [1] : TRIANGLE_HARMONICS.map((share) => share * TRIANGLE_FUNDAMENTAL);
    partials.forEach((share, partial) => {
      const centre = Math.round((OSCILLATOR_FREQUENCIES[index]! * (2 * partial + 1)) / BIN_HZ);
      PEAK_SHAPE.forEach((spread, distance) => {
        for (const bin of distance === 0 ? [centre] : [centre - distance, centre + distance]) {
          if (bin >= 0 && bin < BINS) spectrum[bin]! += gain * share * spread;
        }
      });
    });
  });
  return spectrum;
}

/**
 * Starts the synthetic source: `onLevels` gets a reading about 30 times a second until the returned function
 * is called. Every 100 ms each oscillator's gain ramps over 50 ms to a × w + k (a: 0.02 plus up to 0.08;
 * w: a slow sine of the time, its own speed per oscillator; k: up to 0.1 in three ticks out of ten).
 */
export function syntheticLevels(onLevels: (levels: Uint8Array) => void): () => void {
  const ramps: Ramp[] = OSCILLATOR_FREQUENCIES.map(() => ({
    from: START_GAIN,
    to: START_GAIN,
    startedAt: 0,
  }));
  const smoothed = new Float64Array(BINS);
  const retarget = () => {
    const now = Date.now();
    ramps.forEach((ramp, index) => {
      const amplitude = 0.02 + Math.random() * 0.08;
      const wave = 0.5 + 0.5 * Math.sin(now / (200 + 50 * index));
      const burst = Math.random() > 0.7 ? Math.random() * 0.1 : 0;
      Object.assign(ramp, { from: gainAt(ramp, now), to: amplitude * wave + burst, startedAt: now });
    });
  };
  const read = () => {
    const now = Date.now();
    const spectrum = magnitudes(ramps.map((ramp) => gainAt(ramp, now)));
    const levels = new Uint8Array(BINS);
    spectrum.forEach((magnitude, bin) => {
      smoothed[bin] = SMOOTHING * smoothed[bin]! + (1 - SMOOTHING) * magnitude;
      const decibels = smoothed[bin] > 0 ? 20 * Math.log10(smoothed[bin]) : MIN_DECIBELS;
      levels[bin] = Math.max(
        0,
        Math.min(255, (255 * (decibels - MIN_DECIBELS)) / (MAX_DECIBELS - MIN_DECIBELS)),
      );
    });
    onLevels(levels);
  };
  const ticks = setInterval(retarget, LEVEL_TICK_MS);
  const readings = setInterval(read, READING_MS);
  read();
  return () => {
    clearInterval(ticks);
    clearInterval(readings);
  };
}
