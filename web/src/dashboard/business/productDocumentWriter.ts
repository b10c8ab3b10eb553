import { mkdir, writeFile } from "@/platform/fs";
import { appDataDir } from "@/platform/path";

let lastStamp = 0;

/**
 * The stored name of a chosen file: "rag_", a time in milliseconds, "_" and the name with every character but
 * ASCII letters, digits and "." replaced by "_", so that no name leads out of the folder. The time part grows
 * strictly from one name to the next, so two files chosen in the same millisecond still get two names.
 */
export function documentName(fileName: string, now = Date.now()): string {
  lastStamp = Math.max(now, lastStamp + 1);
  return `rag_${lastStamp}_${fileName.replace(/[^A-Za-z0-9.]/g, "_")}`;
}

/** Copies chosen product documents into the documents folder of the application data directory. */
export const ProductDocumentWriter = {
  /** Stores the file as a new file and answers its full path; the host never replaces a stored file. */
  write: async (file: File): Promise<string> => {
    const folder = `${await appDataDir()}/documents`;
    try {
      await mkdir(folder, { recursive: true });
    } catch {
      // A folder that cannot be made shows in the write that follows.
    }
    const path = `${folder}/${documentName(file.name)}`;
    await writeFile(path, new Uint8Array(await file.arrayBuffer()));
    return path;
  },
};
