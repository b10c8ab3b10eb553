import { isJsonObject, type JsonValue } from "@/ai/curl/json";

/** Placeholder values by name, the name upper case as it stands between the braces ("API_KEY"). */
export type PlaceholderValues = Readonly<Record<string, string>>;

const PLACEHOLDER_NAME = /^[A-Z_]+$/;

export function placeholder(name: string): string {
  return `{{${name}}}`;
}

/**
 * Puts each value in place of its placeholder in one pass: an inserted value is never read again, so a value
 * that itself holds a placeholder (a user's text quoting "{{API_KEY}}") arrives as written.
 */
export function fillText(text: string, values: PlaceholderValues): string {
  const names = Object.keys(values);
  if (names.length === 0) return text;
  const pattern = new RegExp(names.map((name) => escapeRegExp(placeholder(name))).join("|"), "g");
  return text.replace(pattern, (found) => values[found.slice(2, -2)] ?? found);
}

/**
 * A copy of a JSON value with the placeholders of its texts filled: member values always, member names only
 * from `nameValues`. Numbers, truth values and null stay as they are.
 */
export function fillJson(
  value: JsonValue,
  values: PlaceholderValues,
  nameValues: PlaceholderValues = {},
): JsonValue {
  if (typeof value === "string") return fillText(value, values);
  if (Array.isArray(value)) return value.map((element) => fillJson(element, values, nameValues));
  if (isJsonObject(value)) {
    return Object.fromEntries(
      Object.entries(value).map(([name, member]) => [
        fillText(name, nameValues),
        fillJson(member, values, nameValues),
      ]),
    );
  }
  return value;
}

/** Whether the placeholder appears anywhere inside a JSON value, member names included. */
export function containsPlaceholder(value: JsonValue, name: string): boolean {
  return JSON.stringify(value).includes(placeholder(name));
}

export function isPlaceholderName(name: string): boolean {
  return PLACEHOLDER_NAME.test(name);
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}
