import { type CommandLine, readCommandLine, tokenize } from "@/ai/curl/commandLine";
import type { JsonObject, JsonValue } from "@/ai/curl/json";

/** The pieces of a request that a curl command describes. */
export interface ParsedCurl {
  /** The URL without its query and fragment; absent when the command has none. */
  url?: string;
  /** The URL's query parameters in order, values still percent-encoded; absent when there is no query. */
  params?: Record<string, string>;
  method: string;
  /** One member per header option, name as written; a header without a colon has no value. */
  header?: Record<string, string | undefined>;
  /** The body: parsed JSON, else the form-encoded pairs as an object. */
  data?: JsonValue;
  /** The form fields in order, each still written name=value. */
  form?: string[];
}

const URL_OPTIONS = ["--url", "--curl"];
const BODY_OPTIONS = ["-d", "--data", "--data-raw", "--data-urlencode", "--data-binary"];
const FORM_OPTIONS = ["-F", "--form"];
const HEADER_OPTIONS = ["-H", "--header"];
const METHOD_OPTIONS = ["-X", "--request"];

// A scheme, "://" and a host; placeholders such as {{REGION}} count as ordinary characters of the host.
const ABSOLUTE_URL = /^[A-Za-z][A-Za-z0-9+.-]*:\/\/[^/?#\s]+/;

/**
 * Reads a curl command into the pieces of its request. The command is read, never run. Throws an Error with a
 * short description when the command has no token at all or names a URL that is not absolute.
 */
export function parseCurlCommand(command: string): ParsedCurl {
  const tokens = tokenize(command);
  if (tokens.length === 0) throw new Error("the command is empty");
  const commandLine = readCommandLine(tokens);

  const parsed: ParsedCurl = { method: "GET" };
  const url = firstValue(commandLine, URL_OPTIONS) ?? commandLine.positionals[1]?.replaceAll("'", "");
  if (url !== undefined) Object.assign(parsed, splitUrl(url));

  const bodies = valuesOf(commandLine, BODY_OPTIONS);
  if (bodies) parsed.data = bodies.length === 1 ? readBody(bodies[0] ?? "") : mergeBodies(bodies);
  const form = valuesOf(commandLine, FORM_OPTIONS);
  if (form) parsed.form = form;
  const headers = valuesOf(commandLine, HEADER_OPTIONS);
  if (headers) parsed.header = readHeaders(headers);

  parsed.method = firstValue(commandLine, METHOD_OPTIONS) ?? (bodies || form ? "POST" : "GET");
  return parsed;
}

/** The text values of the first spelling of an option that has any. */
function valuesOf(commandLine: CommandLine, spellings: readonly string[]): string[] | undefined {
  for (const spelling of spellings) {
    const name = spelling.replace(/^--?/, "");
    const values = (commandLine.options.get(name) ?? []).filter((value) => typeof value === "string");
    if (values.length > 0) return values;
  }
  return undefined;
}

function firstValue(commandLine: CommandLine, spellings: readonly string[]): string | undefined {
  return valuesOf(commandLine, spellings)?.[0];
}

function splitUrl(url: string): Pick<ParsedCurl, "url" | "params"> {
  if (!ABSOLUTE_URL.test(url)) throw new Error(`the URL "${url}" is not absolute`);
  const end = url.search(/[?#]/);
  if (end < 0) return { url };
  const result: Pick<ParsedCurl, "url" | "params"> = { url: url.slice(0, end) };
  if (url.charAt(end) === "?") {
    const query = url.slice(end + 1).split("#")[0] ?? "";
    result.params = Object.fromEntries(
      Array.from(new URLSearchParams(query), ([name, value]) => [name, formEncode(value)]),
    );
  }
  return result;
}

function readBody(body: string): JsonValue {
  try {
    return JSON.parse(body) as JsonValue;
  } catch {
    // A value stops at a further "="; a piece without one has no value.
    return Object.fromEntries(
      body.split("&").map((piece) => {
        const [name = "", value] = piece.split("=");
        return [name, value ?? null];
      }),
    );
  }
}

function mergeBodies(bodies: readonly string[]): JsonObject {
  return Object.fromEntries(
    bodies.map((body) => splitAtFirst(body, "=")).map(([name, value]) => [name, value ?? null]),
  );
}

function readHeaders(headers: readonly string[]): Record<string, string | undefined> {
  // Built with fromEntries so that a later header of the same name replaces an earlier one, and a header named
  // like an object's built-in member stays an ordinary member.
  return Object.fromEntries(
    headers.map((header) => {
      const [name, value] = splitAtFirst(header, ":");
      return [name.trim(), value?.trim()];
    }),
  );
}

/** A value as a form-encoded query writes it. */
export function formEncode(value: string): string {
  return new URLSearchParams({ "": value }).toString().slice(1);
}

function splitAtFirst(text: string, separator: string): [string, string | undefined] {
  const at = text.indexOf(separator);
  return at < 0 ? [text, undefined] : [text.slice(0, at), text.slice(at + separator.length)];
}
