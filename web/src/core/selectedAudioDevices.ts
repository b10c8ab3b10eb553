import { isObject, readStoredJson, withTexts } from "@/core/storedJson";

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

const isDeviceChoice = withTexts("id", "name");

function isSelectedAudioDevices(value: unknown): value is SelectedAudioDevices {
  return isObject(value) && isDeviceChoice(value.input) && isDeviceChoice(value.output);
}

/** The stored choice as written by the device settings; null when there is none of that shape, a throw when no JSON. */
export function parseSelectedAudioDevices(text: string | null): SelectedAudioDevices | null {
  return readStoredJson(text, isSelectedAudioDevices);
}
