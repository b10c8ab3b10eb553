import { isJsonObject, type JsonObject } from "@/ai/curl/json";

/**
 * Settings are kept as JSON text in local storage and in the credential file, where an older version of the
 * program, another window or a hand edit may have left any JSON at all. Every reading of such a setting goes
 * through `readStoredJson` with the shape its reader can use, so JSON of another shape counts as nothing
 * stored and never reaches a page that would fail on it.
 */
export type Shape<T> = (value: unknown) => value is T;

/**
 * The stored setting when its text is JSON of the shape; null when nothing is stored or the JSON has another
 * shape. Text that is no JSON at all throws, since each reader has its own way of reporting that.
 */
export function readStoredJson<T>(text: string | null | undefined, shape: Shape<T>): T | null {
  if (text === null || text === undefined) return null;
  const value: unknown = JSON.parse(text);
  return shape(value) ? value : null;
}

export const isObject: Shape<JsonObject> = isJsonObject;

export const isList: Shape<unknown[]> = (value): value is unknown[] => Array.isArray(value);

/** An object whose named members are texts; its other members may be anything. */
export function withTexts<Name extends string>(...names: Name[]): Shape<JsonObject & Record<Name, string>> {
  return (value): value is JsonObject & Record<Name, string> =>
    isJsonObject(value) && names.every((name) => typeof value[name] === "string");
}
