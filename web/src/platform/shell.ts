import { invoke } from "@/platform/invoke";

/** Hands a web, mail or telephone address to the system's default handler through the process launcher. */
export function open(path: string): Promise<void> {
  return invoke<null>("plugin:shell|open", { path }).then(() => undefined);
}
