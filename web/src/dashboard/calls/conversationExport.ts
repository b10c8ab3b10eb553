import type { Conversation } from "@/data/conversation";

export const EXPORT_MIME_TYPE = "text/markdown";

const localDateTime = (ms: number) => new Date(ms).toLocaleString();

/** A conversation as a Markdown document: a header, then every message as stored, markers included. */
export function conversationMarkdown({ title, createdAt, updatedAt, messages }: Conversation): string {
  const header =
    `# ${title}\n\n` +
    `**Created:** ${localDateTime(createdAt)}\n` +
    `**Updated:** ${localDateTime(updatedAt)}\n` +
    `**Messages:** ${messages.length}\n\n---\n\n`;
  return header + messages.map(({ role, content }) => `## ${role.toUpperCase()}: ${content}\n`).join("\n");
}

/** The first 16 characters of the title in lower case, anything but ASCII letters and digits as "_". */
export function exportFileName(title: string): string {
  return `${title
    .replace(/[^a-zA-Z0-9]/g, "_")
    .toLowerCase()
    .substring(0, 16)}.md`;
}

/** Hands the text to the web view as a download; the host picks the folder and keeps existing files. */
export function saveAsDownload(text: string, fileName: string, mimeType: string): void {
  const address = URL.createObjectURL(new Blob([text], { type: mimeType }));
  try {
    const link = document.createElement("a");
    link.href = address;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(address);
  }
}

export function downloadConversation(conversation: Conversation): void {
  saveAsDownload(conversationMarkdown(conversation), exportFileName(conversation.title), EXPORT_MIME_TYPE);
}
