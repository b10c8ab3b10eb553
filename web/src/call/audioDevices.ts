import { isJsonObject } from "@/ai/curl/json";
import type { AudioDeviceChoice, SelectedAudioDevices } from "@/core/selectedAudioDevices";

/** A device as the host lists it. */
export interface AudioDevice {
  id: string;
  name: string;
  is_default: boolean;
}

const NO_DEVICE: AudioDeviceChoice = { id: "", name: "" };

/** The device that stands in for a chosen one that has gone: the default, else the first, else none. */
export function fallbackDevice(devices: readonly AudioDevice[]): AudioDeviceChoice {
  const device = devices.find(({ is_default }) => is_default) ?? devices[0];
  return device ? { id: device.id, name: device.name } : NO_DEVICE;
}

/**
 * The stored choice with every device that is no longer listed replaced by its stand-in; null when both
 * are still there, so that nothing is written.
 */
export function repairedSelection(
  selected: SelectedAudioDevices,
  inputs: readonly AudioDevice[],
  outputs: readonly AudioDevice[],
): SelectedAudioDevices | null {
  const input = selectedChoice(selected, "input");
  const output = selectedChoice(selected, "output");
  const inputListed = inputs.some(({ id }) => id === input.id);
  const outputListed = outputs.some(({ id }) => id === output.id);
  if (inputListed && outputListed) return null;
  return {
    input: inputListed ? input : fallbackDevice(inputs),
    output: outputListed ? output : fallbackDevice(outputs),
  };
}

/**
 * One direction of the stored choice. The stored text is any JSON object another window wrote, so a direction
 * that is missing or not a device reads as no choice rather than breaking the view.
 */
export function selectedChoice(
  selected: SelectedAudioDevices,
  direction: "input" | "output",
): AudioDeviceChoice {
  const choice: unknown = (selected as Partial<SelectedAudioDevices>)[direction];
  if (!isJsonObject(choice)) return NO_DEVICE;
  const { id, name } = choice;
  return { id: typeof id === "string" ? id : "", name: typeof name === "string" ? name : "" };
}

/** The host's list kept to the three members the views use. */
export function listedDevices(list: readonly AudioDevice[]): AudioDevice[] {
  return list.map(({ id, name, is_default }) => ({ id, name, is_default }));
}
