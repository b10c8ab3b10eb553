/** The parts of a built-in provider's request, written out the way the provider's own documentation would. */
export interface CatalogRequest {
  url: string;
  headers: string[];
  /** A JSON body, sent with "-d". */
  json?: unknown;
  /** Multipart form fields, one "-F" each, in order. */
  form?: string[];
  /** The audio as the raw request body. */
  rawAudio?: boolean;
}

/** Writes a catalog request as a curl command, one option per continued line. */
export function catalogCommand({ url, headers, json, form = [], rawAudio = false }: CatalogRequest): string {
  const lines = [`curl "${url}"`, ...headers.map((header) => `-H "${header}"`)];
  if (json !== undefined) lines.push(`-d '${JSON.stringify(json, null, 2)}'`);
  lines.push(...form.map((field) => (field.includes('"') ? `-F '${field}'` : `-F "${field}"`)));
  if (rawAudio) lines.push("--data-binary {{AUDIO}}");
  return lines.join(" \\\n  ");
}
