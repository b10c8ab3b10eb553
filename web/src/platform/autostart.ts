import { invoke } from "@/platform/invoke";

/** Starts the program at login from now on. */
export function enable(): Promise<void> {
  return invoke<null>("plugin:autostart|enable").then(() => undefined);
}

/** Stops starting the program at login. */
export function disable(): Promise<void> {
  return invoke<null>("plugin:autostart|disable").then(() => undefined);
}

export function isEnabled(): Promise<boolean> {
  return invoke<boolean>("plugin:autostart|is_enabled");
}
