// Entities are replaced in this order, so "&amp;lt;" ends as "<": the order the page text has always had.
const ENTITIES: readonly [string, string][] = [
  ["&nbsp;", " "],
  ["&amp;", "&"],
  ["&lt;", "<"],
  ["&gt;", ">"],
  ["&quot;", '"'],
];

const SPACE = /\s/;

/** Whether the code is one of a word's characters as patterns see them: a-z, A-Z, 0-9 and "_". */
function isWordCode(code: number): boolean {
  const lower = code | 0x20;
  return (lower >= 0x61 && lower <= 0x7a) || (code >= 0x30 && code <= 0x39) || code === 0x5f;
}

/**
 * The readable text of an HTML page for a prompt: scripts and styles dropped with their content, every other
 * tag turned into a space, the common entities decoded, white space collapsed. The result is only ever put
 * into prompts, never rendered, so a crude reading is enough.
 *
 * A knowledge page is outside input, so every step scans the text once from left to right: pattern matching
 * with a lazy element body backtracks, and a page of repeated "<script" would then take time in the square
 * of its size on the page's only thread.
 */
export function htmlToText(html: string): string {
  let text = replaceTags(withoutElements(withoutElements(html, "script"), "style"));
  for (const [entity, character] of ENTITIES) text = text.replaceAll(entity, character);
  return text.replace(/\s+/g, " ").trim();
}

/**
 * The text without each element of that name (letter case aside) from its opening tag to the nearest closing
 * tag ("</name", any white space, ">"). An opening tag without a closing one after it stays, as does
 * everything after it: no later opening tag can have a closing one either.
 */
function withoutElements(html: string, name: string): string {
  const kept = new KeptText(html.length);
  let keptFrom = 0;
  let from = 0;
  for (;;) {
    const start = html.indexOf("<", from);
    if (start < 0) break;
    const afterName = start + 1 + name.length;
    from = start + 1;
    if (!namedAt(html, start + 1, name) || isWordCode(html.charCodeAt(afterName))) continue;
    const tagEnd = html.indexOf(">", afterName);
    if (tagEnd < 0) break;
    const end = closingTagEnd(html, name, tagEnd + 1);
    if (end < 0) break;
    kept.add(html, keptFrom, start);
    keptFrom = end;
    from = end;
  }
  if (keptFrom === 0) return html;
  kept.add(html, keptFrom, html.length);
  return kept.toString();
}

/** Where the first closing tag of the name at or after `from` ends, or -1 when there is none. */
function closingTagEnd(html: string, name: string, from: number): number {
  for (let at = html.indexOf("</", from); at >= 0; at = html.indexOf("</", at + 1)) {
    if (!namedAt(html, at + 2, name)) continue;
    let next = at + 2 + name.length;
    while (next < html.length && SPACE.test(html.charAt(next))) next++;
    if (html.charAt(next) === ">") return next + 1;
  }
  return -1;
}

/** Whether the lower-case ASCII name stands at `at`, in any letter case. */
function namedAt(html: string, at: number, name: string): boolean {
  if (at + name.length > html.length) return false;
  for (let i = 0; i < name.length; i++) {
    // Setting the 0x20 bit lowers an ASCII capital and leaves a small letter; no other code gives a letter.
    if ((html.charCodeAt(at + i) | 0x20) !== name.charCodeAt(i)) return false;
  }
  return true;
}

/** Every tag ("<" to the next ">") as a space; a "<" without a ">" after it stays with the rest. */
function replaceTags(html: string): string {
  const kept = new KeptText(html.length);
  let keptFrom = 0;
  for (;;) {
    const start = html.indexOf("<", keptFrom);
    if (start < 0) break;
    const end = html.indexOf(">", start + 1);
    if (end < 0) break;
    kept.add(html, keptFrom, start);
    kept.add(" ", 0, 1);
    keptFrom = end + 1;
  }
  if (keptFrom === 0) return html;
  kept.add(html, keptFrom, html.length);
  return kept.toString();
}

/**
 * Stretches of a text copied into one buffer. A page of a million tags would otherwise leave a million small
 * strings for the collector, whose work then grows faster than the page.
 */
class KeptText {
  private readonly codes: Uint16Array;
  private length = 0;

  constructor(capacity: number) {
    this.codes = new Uint16Array(capacity);
  }

  add(text: string, from: number, to: number): void {
    for (let at = from; at < to; at++) this.codes[this.length++] = text.charCodeAt(at);
  }

  toString(): string {
    const pieces: string[] = [];
    for (let at = 0; at < this.length; at += 8192) {
      pieces.push(String.fromCharCode(...this.codes.subarray(at, Math.min(at + 8192, this.length))));
    }
    return pieces.join("");
  }
}
