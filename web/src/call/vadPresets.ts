import type { VadConfig } from "@/call/callSettings";

export interface VadPreset {
  key: "low" | "normal" | "high";
  label: string;
  sensitivity_rms: number;
  noise_gate_threshold: number;
  description: string;
}

export const VadPresets: readonly VadPreset[] = [
  {
    key: "low",
    label: "Low",
    sensitivity_rms: 0.015,
    noise_gate_threshold: 0.005,
    description: "Only picks up clear, loud speech",
  },
  {
    key: "normal",
    label: "Normal",
    sensitivity_rms: 0.012,
    noise_gate_threshold: 0.003,
    description: "Balanced for typical conversations",
  },
  {
    key: "high",
    label: "High",
    sensitivity_rms: 0.008,
    noise_gate_threshold: 0.002,
    description: "Picks up quieter speech",
  },
];

/** How close both values must lie to a preset's for the preset to count as chosen. */
const PRESET_TOLERANCE = 0.001;

/** The first preset whose two values both lie within the tolerance of the current ones; undefined for custom. */
export function activePreset(config: VadConfig): VadPreset | undefined {
  return VadPresets.find(
    (preset) =>
      Math.abs(preset.sensitivity_rms - config.sensitivity_rms) < PRESET_TOLERANCE &&
      Math.abs(preset.noise_gate_threshold - config.noise_gate_threshold) < PRESET_TOLERANCE,
  );
}

/** The sample rate the silence text assumes, whatever rate the capture actually runs at. */
const ASSUMED_SAMPLE_RATE = 44_100;

/** The pause that ends an utterance, in seconds with one decimal. */
export function silenceSeconds(config: VadConfig): string {
  return ((config.silence_chunks * config.hop_size) / ASSUMED_SAMPLE_RATE).toFixed(1);
}

/** The longest manual recording in whole minutes, halves rounded up. */
export function maxDurationMinutesText(seconds: number): string {
  return `${Math.round(seconds / 60)} min`;
}

export function minutesToSeconds(minutes: number): number {
  return Math.round(minutes * 60);
}

/** A threshold shown and edited in thousandths, the scale of the sliders. */
export function toThousandths(value: number): number {
  return value * 1000;
}

export function fromThousandths(value: number): number {
  return value / 1000;
}
