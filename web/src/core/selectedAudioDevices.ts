import { isJsonObject } from "@/ai/curl/json";

export interface AudioDeviceChoice {
  id: string;
  name: string;
}

/** The devices chosen on the audio settings page; empty ids mean the system's defaults. */
export interface SelectedAudioDevices {
  input: AudioDeviceChoice;
  output: AudioDeviceChoice;
}

export const NO_SELECTED_AUDIO_DEVICES: SelectedAudioDevices = {
  input: { id: "", name: "" },
  output: { id: "", name: "" },
};

/** The stored choice as written by the device settings; null when the JSON is no object, a throw when no JSON. */
export function parseSelectedAudioDevices(text: string): SelectedAudioDevices | null {
  const stored: unknown = JSON.parse(text);
  return isJsonObject(stored) ? (stored as unknown as SelectedAudioDevices) : null;
}
