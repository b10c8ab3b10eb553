import { blobToBase64 } from "@/ai/curl/blobToBase64";
import type { ParsedCurl } from "@/ai/curl/parseCurlCommand";
import { fillText, type PlaceholderValues } from "@/ai/curl/placeholders";
import { substituteVariables } from "@/ai/curl/substituteVariables";
import { appendFile } from "@/platform/blobContents";

/** The body of a speech request and the headers that go with it. */
export interface SpeechRequestBody {
  body: BodyInit;
  headers: Record<string, string>;
}

const AUDIO_FIELD_VALUES = new Set(["{{AUDIO}}", "@{{AUDIO}}"]);
const AUDIO_FILE_NAME = "audio.wav";

/**
 * How the audio travels follows from the template: form fields make a multipart form, "--data-binary" sends
 * the bytes as the body, anything else a JSON body in which "{{AUDIO}}" becomes Base64 text.
 */
export async function speechRequestBody(
  command: string,
  parsed: ParsedCurl,
  audio: Blob,
  variables: PlaceholderValues,
  headers: Record<string, string>,
): Promise<SpeechRequestBody> {
  if (command.includes("-F ") || command.includes("--form")) {
    return {
      body: multipartForm(parsed.form ?? [], audio, variables, headers),
      headers: withoutContentType(headers),
    };
  }
  if (command.includes("--data-binary")) return { body: audio, headers };
  const filled = substituteVariables(parsed.data ?? {}, { ...variables, AUDIO: await blobToBase64(audio) });
  return { body: JSON.stringify(filled), headers };
}

/**
 * The audio as a file part under the field whose value is the audio placeholder ("file" when no field holds
 * it), then the other fields as text, except those named "file", those left empty and those that repeat a
 * header's name (compared upper case without "-" and "_").
 */
function multipartForm(
  entries: readonly string[],
  audio: Blob,
  variables: PlaceholderValues,
  headers: Record<string, string>,
): FormData {
  const fields = entries.map((entry) => {
    const at = entry.indexOf("=");
    return at < 0 ? { name: entry, value: "" } : { name: entry.slice(0, at), value: entry.slice(at + 1) };
  });
  const audioField = fields.find(({ value }) => AUDIO_FIELD_VALUES.has(value));
  const headerNames = new Set(Object.keys(headers).map(comparableName));

  const form = new FormData();
  appendFile(form, audioField?.name ?? "file", audio, AUDIO_FILE_NAME);
  for (const field of fields) {
    if (field === audioField || field.name.toLowerCase() === "file") continue;
    const value = fillText(field.value, variables);
    if (value !== "" && !headerNames.has(comparableName(field.name))) form.append(field.name, value);
  }
  return form;
}

function comparableName(name: string): string {
  return name.toUpperCase().replace(/[-_]/g, "");
}

// The form writes its own Content-Type, with the boundary that the template's cannot know.
function withoutContentType(headers: Record<string, string>): Record<string, string> {
  return Object.fromEntries(
    Object.entries(headers).filter(([name]) => name.toLowerCase() !== "content-type"),
  );
}
