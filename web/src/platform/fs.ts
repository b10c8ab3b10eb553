import { invoke } from "@/platform/invoke";

/** The text of a file in the application data directory, by path or file URL, decoded as UTF-8. */
export function readTextFile(path: string | URL): Promise<string> {
  return invoke<string>("plugin:fs|read_text_file", { path: path.toString() });
}
