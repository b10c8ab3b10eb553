// Entities are replaced in this order, so "&amp;lt;" ends as "<": the order the page text has always had.
const ENTITIES: readonly [string, string][] = [
  ["&nbsp;", " "],
  ["&amp;", "&"],
  ["&lt;", "<"],
  ["&gt;", ">"],
  ["&quot;", '"'],
];

/**
 * The readable text of an HTML page for a prompt: scripts and styles dropped with their content, every other
 * tag turned into a space, the common entities decoded, white space collapsed. The result is only ever put
 * into prompts, never rendered, so a crude reading is enough.
 */
export function htmlToText(html: string): string {
  let text = html
    .replace(/<script\b[^>]*>[\s\S]*?<\/script\s*>/gi, "")
    .replace(/<style\b[^>]*>[\s\S]*?<\/style\s*>/gi, "")
    .replace(/<[^>]*>/g, " ");
  for (const [entity, character] of ENTITIES) text = text.replaceAll(entity, character);
  return text.replace(/\s+/g, " ").trim();
}
