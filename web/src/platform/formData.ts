/**
 * A form as the multipart/form-data body a browser would send, in parts: the bytes of the text around the files,
 * and the files themselves, which the caller reads or names as it sends them. WebKitGTK cannot read a FormData
 * that holds a Blob through a Response ("Unable to read form data blob"), so requests that leave through the
 * host encode their forms here.
 */
export function encodeFormData(form: FormData): { parts: (Uint8Array | Blob)[]; contentType: string } {
  const random = crypto.getRandomValues(new Uint8Array(12));
  const boundary = `----TalveroFormBoundary${[...random].map((byte) => byte.toString(16).padStart(2, "0")).join("")}`;
  const text = new TextEncoder();
  const parts: (Uint8Array | Blob)[] = [];
  for (const [name, value] of form) {
    let head = `--${boundary}\r\nContent-Disposition: form-data; name="${escapeName(name)}"`;
    if (typeof value === "string") {
      parts.push(text.encode(`${head}\r\n\r\n${value.replace(/\r\n|\r|\n/g, "\r\n")}\r\n`));
      continue;
    }
    head += `; filename="${escapeName(value.name)}"\r\nContent-Type: ${value.type || "application/octet-stream"}`;
    parts.push(text.encode(`${head}\r\n\r\n`), value, text.encode("\r\n"));
  }
  parts.push(text.encode(`--${boundary}--\r\n`));
  return { parts, contentType: `multipart/form-data; boundary=${boundary}` };
}

// Quotes, line breaks in names and file names are percent-encoded, as browsers do, so they cannot end the header.
function escapeName(name: string): string {
  return name.replace(/\r/g, "%0D").replace(/\n/g, "%0A").replace(/"/g, "%22");
}
