import { invoke } from "@/platform/invoke";

/** Ends the running application and starts the installed executable in its place; settles only on failure. */
export function restart(): Promise<void> {
  return invoke<null>("plugin:process|restart").then(() => undefined);
}
