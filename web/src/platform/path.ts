import { invoke } from "@/platform/invoke";

/** The host's number for the application data directory. */
const APP_DATA = 14;

/** The application data directory (named after the application identifier), without a trailing slash. */
export function appDataDir(): Promise<string> {
  return invoke<string>("plugin:path|resolve_directory", { directory: APP_DATA });
}
