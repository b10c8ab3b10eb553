import { isJsonObject, type JsonValue } from "@/ai/curl/json";
import { containsPlaceholder, fillJson, type PlaceholderValues } from "@/ai/curl/placeholders";

/**
 * The template's user message filled with the user's text and expanded for the images: in every array the
 * first element that holds "{{IMAGE}}" becomes one copy per image (none: removed). `variables`, when given,
 * are filled in the same pass as the text.
 *
 * The images are laid out before any text goes in, and the text, images and variables go in in one pass, so
 * what the user typed (even "{{IMAGE}}" or "{{API_KEY}}") lands as written and never shapes the message.
 */
export function buildUserMessage(
  message: JsonValue,
  text: string | undefined,
  images: readonly string[] = [],
  variables: PlaceholderValues = {},
): JsonValue {
  const textValue = { TEXT: text ?? "" };
  return fillJson(expandImages(message, images), { ...variables, ...textValue }, textValue);
}

/**
 * The message list to send: the template's messages before its user message (the first that holds
 * "{{TEXT}}"), then the history as given, then the filled user message, then the template's messages after
 * it. A template without a user message gives only the history and a plain user message.
 */
export function spliceHistory(
  messages: readonly JsonValue[],
  history: readonly JsonValue[],
  text: string | undefined,
  images: readonly string[] = [],
  variables: PlaceholderValues = {},
): JsonValue[] {
  const at = messages.findIndex((message) => containsPlaceholder(message, "TEXT"));
  if (at < 0) return [...history, { role: "user", content: text ?? "" }];
  const fill = (message: JsonValue) => fillJson(message, variables);
  return [
    ...messages.slice(0, at).map(fill),
    ...history,
    buildUserMessage(messages[at] ?? null, text, images, variables),
    ...messages.slice(at + 1).map(fill),
  ];
}

function expandImages(value: JsonValue, images: readonly string[]): JsonValue {
  if (isJsonObject(value)) {
    return Object.fromEntries(
      Object.entries(value).map(([name, member]) => [name, expandImages(member, images)]),
    );
  }
  if (!Array.isArray(value)) return value;
  const at = value.findIndex((element) => containsPlaceholder(element, "IMAGE"));
  const expanded =
    at < 0
      ? value
      : [
          ...value.slice(0, at),
          ...images.map((image) => fillJson(value[at] ?? null, { IMAGE: image }, { IMAGE: image })),
          ...value.slice(at + 1),
        ];
  return expanded.map((element) => expandImages(element, images));
}
