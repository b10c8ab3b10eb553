import { invoke } from "@/platform/invoke";

/** Whether the program may record the screen (always so on Linux, which has no such gate). */
export function checkScreenRecordingPermission(): Promise<boolean> {
  return invoke<boolean>("plugin:macos-permissions|check_screen_recording_permission");
}

/** Asks the system for the screen-recording permission; on Linux it succeeds at once. */
export function requestScreenRecordingPermission(): Promise<void> {
  return invoke<null>("plugin:macos-permissions|request_screen_recording_permission").then(() => undefined);
}
