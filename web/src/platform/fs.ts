import { bytesToBase64 } from "@/platform/base64";
import { invoke } from "@/platform/invoke";

/** The text of a file in the documents folder of the data directory, by path or file URL, decoded as UTF-8. */
export function readTextFile(path: string | URL): Promise<string> {
  return invoke<string>("plugin:fs|read_text_file", { path: path.toString() });
}

/** Creates a folder in the documents folder of the data directory (or that folder); `recursive` makes parents. */
export function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  return invoke<null>("plugin:fs|mkdir", { path, options }).then(() => undefined);
}

/** Creates a new file in the documents folder of the data directory; a name already taken is refused. */
export function writeFile(path: string, data: Uint8Array): Promise<void> {
  return invoke<null>("plugin:fs|write_file", { path, data: bytesToBase64(data) }).then(() => undefined);
}
