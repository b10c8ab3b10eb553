import type { Platform } from "@/core/getPlatform";

export interface SoundSettingsHints {
  microphone: string;
  speakers: string;
}

/** Where each operating system keeps its default audio devices. */
export const soundSettingsHints: Record<Platform, SoundSettingsHints> = {
  macos: {
    microphone: "System Preferences → Sound → Input",
    speakers: "System Preferences → Sound → Output",
  },
  windows: {
    microphone: "Settings → System → Sound → Input",
    speakers: "Settings → System → Sound → Output",
  },
  linux: { microphone: "Sound Settings → Input Devices", speakers: "Sound Settings → Output Devices" },
};
