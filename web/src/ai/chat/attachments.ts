import type { AttachedFile } from "@/data/conversation";
import { bytesToBase64 } from "@/platform/base64";

/** The most files one chat message may carry. */
export const MAX_ATTACHED_FILES = 6;

export const ATTACHMENT_LIMIT_MESSAGE = `You can only upload ${MAX_ATTACHED_FILES} files`;

export function isImageType(type: string): boolean {
  return type.startsWith("image/");
}

/** The first of the offered items that still fit beside the files already attached. */
export function withinLimit<T>(offered: readonly T[], attachedCount: number): T[] {
  return offered.slice(0, Math.max(0, MAX_ATTACHED_FILES - attachedCount));
}

let lastAttachmentTime = 0;

/**
 * The time of attaching in milliseconds, which names the attachment. The files of one selection are read
 * within the same millisecond, and removing one by its id must not remove its neighbours: each later one
 * takes the next free millisecond.
 */
export function attachmentTime(): number {
  lastAttachmentTime = Math.max(Date.now(), lastAttachmentTime + 1);
  return lastAttachmentTime;
}

export async function attachedFileOf(file: File): Promise<AttachedFile> {
  const base64 = bytesToBase64(new Uint8Array(await file.arrayBuffer()));
  return { id: String(attachmentTime()), name: file.name, type: file.type, base64, size: file.size };
}

/** A captured PNG as an attachment; its size is the length of its Base64 text. */
export function screenshotAttachment(png: string): AttachedFile {
  const time = attachmentTime();
  return {
    id: String(time),
    name: `screenshot_${time}.png`,
    type: "image/png",
    base64: png,
    size: png.length,
  };
}
