import type { JsonValue } from "@/ai/curl/json";
import { fillJson, type PlaceholderValues } from "@/ai/curl/placeholders";

/**
 * A copy with every placeholder of a variable in the map replaced by its value, literally; texts of arrays
 * and objects are filled recursively (member values only). A placeholder without a value stays as written.
 */
export function substituteVariables<T extends JsonValue>(value: T, variables: PlaceholderValues): T {
  return fillJson(value, variables) as T;
}
