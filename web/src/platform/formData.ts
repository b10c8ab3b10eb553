import { blobBytes } from "@/platform/blobContents";

/**
 * A form as the multipart/form-data bytes a browser would send. WebKitGTK cannot read a FormData that holds a
 * Blob through a Response ("Unable to read form data blob"), so requests that leave through the host encode
 * their forms here.
 */
export async function encodeFormData(form: FormData): Promise<{ bytes: Uint8Array; contentType: string }> {
  const random = crypto.getRandomValues(new Uint8Array(12));
  const boundary = `----TalveroFormBoundary${[...random].map((byte) => byte.toString(16).padStart(2, "0")).join("")}`;
  const text = new TextEncoder();
  const parts: Uint8Array[] = [];
  for (const [name, value] of form) {
    let head = `--${boundary}\r\nContent-Disposition: form-data; name="${escapeName(name)}"`;
    if (typeof value === "string") {
      parts.push(text.encode(`${head}\r\n\r\n${value.replace(/\r\n|\r|\n/g, "\r\n")}\r\n`));
      continue;
    }
    head += `; filename="${escapeName(value.name)}"\r\nContent-Type: ${value.type || "application/octet-stream"}`;
    parts.push(text.encode(`${head}\r\n\r\n`), await blobBytes(value), text.encode("\r\n"));
  }
  parts.push(text.encode(`--${boundary}--\r\n`));

  const bytes = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    bytes.set(part, offset);
    offset += part.length;
  }
  return { bytes, contentType: `multipart/form-data; boundary=${boundary}` };
}

// Quotes, line breaks in names and file names are percent-encoded, as browsers do, so they cannot end the header.
function escapeName(name: string): string {
  return name.replace(/\r/g, "%0D").replace(/\n/g, "%0A").replace(/"/g, "%22");
}
