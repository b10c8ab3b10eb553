import type { AudioDeviceChoice } from "@/core/selectedAudioDevices";

// WebKitGTK records only silence while any of these is on.
const RAW_AUDIO: MediaTrackConstraints = {
  echoCancellation: false,
  noiseSuppression: false,
  autoGainControl: false,
};

/**
 * Opens the chosen microphone, else the default one. Browser device ids are per-origin hashes, so the choice
 * (stored with the sound server's id and description) is found by its label; labels are only listed once the
 * page may capture, so the default device is opened first and changed for the chosen one when it is listed.
 */
export async function openMicrophone(choice: AudioDeviceChoice): Promise<MediaStream> {
  const opened = await navigator.mediaDevices.getUserMedia({ audio: RAW_AUDIO });
  if (!choice.id || choice.id === "default" || !choice.name) return opened;
  try {
    const devices = await navigator.mediaDevices.enumerateDevices();
    const chosen = devices.find(({ kind, label }) => kind === "audioinput" && label === choice.name);
    const current = opened.getAudioTracks()[0]?.getSettings().deviceId;
    if (!chosen || chosen.deviceId === current) return opened;
    const switched = await navigator.mediaDevices.getUserMedia({
      audio: { ...RAW_AUDIO, deviceId: { exact: chosen.deviceId } },
    });
    release(opened);
    return switched;
  } catch (failure) {
    release(opened);
    throw failure;
  }
}

/** Stops every track, so the system no longer shows the microphone in use. */
export function release(stream: MediaStream | null): void {
  stream?.getTracks().forEach((track) => track.stop());
}
