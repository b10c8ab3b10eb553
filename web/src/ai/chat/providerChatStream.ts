import type { ChatOutcome, ChatRequest } from "@/ai/chat/chatRequest";
import { serverSentData } from "@/ai/chat/serverSentData";
import { isJsonObject, type JsonObject, type JsonValue } from "@/ai/curl/json";
import type { ParsedCurl } from "@/ai/curl/parseCurlCommand";
import { fillText, type PlaceholderValues } from "@/ai/curl/placeholders";
import { getStreamContent } from "@/ai/curl/streamContent";
import { substituteVariables } from "@/ai/curl/substituteVariables";
import { extractTemplateVariables } from "@/ai/curl/templateVariables";
import { spliceHistory } from "@/ai/curl/userMessage";
import { getValueByPath } from "@/ai/curl/valueByPath";
import { errorText, isCancellation } from "@/ai/errorText";
import { fillHeaders, readTemplate, requireProvider, upperCaseVariables } from "@/ai/providerRequest";
import { type ProviderTemplate, supportsImages } from "@/ai/providers/providerTemplate";
import { fetch as hostFetch } from "@/platform/http";

// Body members that may hold a template's message list, in no particular order: the first in the body wins.
const MESSAGE_LISTS = ["messages", "contents", "conversation", "history"];

/**
 * The chosen provider's answer as pieces. Unmet preconditions throw; failures of the network or the provider
 * arrive as one last piece; cancelling ends the sequence without one. Returns how the answer ended.
 */
export async function* providerChatStream(
  request: ChatRequest,
  systemPrompt: string,
): AsyncGenerator<string, ChatOutcome, undefined> {
  const { signal } = request;
  const { provider, parsed, userVariables } = checkRequest(request);
  const variables = { ...userVariables, SYSTEM_PROMPT: systemPrompt };
  const body = chatBody(parsed.data, variables, request, provider.streaming);
  const url = fillText(parsed.url ?? "", variables);
  const method = parsed.method || "POST";

  let response: Response;
  try {
    // Sent by the host, not the web view: providers and local model servers that send no CORS headers
    // would answer the page's own fetch with nothing but "Load failed".
    response = await hostFetch(url, {
      method,
      headers: chatHeaders(parsed, variables),
      body: method === "GET" ? undefined : JSON.stringify(body),
      signal,
    });
  } catch (failure) {
    if (isCancellation(failure, signal)) return "cancelled";
    yield `Network error during API request: ${errorText(failure) || "Unknown error"}`;
    return "failed";
  }

  try {
    return yield* readReply(response, provider, signal);
  } catch (failure) {
    if (isCancellation(failure, signal)) return "cancelled";
    yield `Error reading stream: ${errorText(failure)}`;
    return "failed";
  }
}

function checkRequest({ userMessage, imagesBase64 = [], ...request }: ChatRequest) {
  const { provider, selectedProvider } = requireProvider(request.provider, request.selectedProvider);
  const parsed = readTemplate(provider);
  const given = upperCaseVariables(selectedProvider);
  for (const { key, value } of extractTemplateVariables(provider.curl)) {
    if (!given[value]?.trim())
      throw new Error(`Missing required variable: ${key}. Please configure it in settings.`);
  }
  if (!userMessage) throw new Error("User message is required");
  if (imagesBase64.length > 0 && !supportsImages(provider)) {
    throw new Error(`Provider ${provider.id || "unknown"} does not support image input`);
  }
  return { provider, parsed, userVariables: given };
}

/**
 * The template's body with the history, the user's turn and the variables in place. The message list is laid
 * out from the template first and filled in the same pass as everything else, so nothing the user or the
 * model wrote is ever read for placeholders.
 */
function chatBody(
  data: JsonValue | undefined,
  variables: PlaceholderValues,
  { history = [], userMessage, imagesBase64 = [] }: ChatRequest,
  streaming: boolean,
): JsonValue {
  const template = data ?? {};
  if (!isJsonObject(template)) return substituteVariables(template, variables);
  const messagesMember = Object.keys(template).find(
    (name) => MESSAGE_LISTS.includes(name) && Array.isArray(template[name]),
  );
  const body: JsonObject = Object.fromEntries(
    Object.entries(template).map(([name, value]) => [
      name,
      name === messagesMember
        ? spliceHistory(value as JsonValue[], history, userMessage, imagesBase64, variables)
        : substituteVariables(value, variables),
    ]),
  );
  if (streaming) {
    const streamMember = Object.keys(body).find((name) => name.toLowerCase() === "stream") ?? "stream";
    body[streamMember] = true;
  }
  return body;
}

function chatHeaders(parsed: ParsedCurl, variables: PlaceholderValues): Record<string, string> {
  const headers = Object.entries(fillHeaders(parsed, variables)).filter(
    ([name]) => name.toLowerCase() !== "content-type",
  );
  return { ...Object.fromEntries(headers), "Content-Type": "application/json" };
}

async function* readReply(
  response: Response,
  provider: ProviderTemplate,
  signal: AbortSignal | undefined,
): AsyncGenerator<string, ChatOutcome, undefined> {
  if (!response.ok) {
    const text = await response.text().catch(() => "");
    if (signal?.aborted) return "cancelled";
    yield `API request failed: ${response.status} ${response.statusText}${text ? ` - ${text}` : ""}`;
    return "failed";
  }
  if (!provider.streaming) {
    const text = await response.text();
    if (signal?.aborted) return "cancelled";
    let answer: unknown;
    try {
      answer = JSON.parse(text);
    } catch (failure) {
      yield `Failed to parse non-streaming response: ${errorText(failure)}`;
      return "failed";
    }
    yield answerText(getValueByPath(answer, provider.responseContentPath));
    return "answered";
  }
  if (!response.body) {
    yield "Streaming not supported or response body missing";
    return "failed";
  }
  for await (const data of serverSentData(response.body, signal)) {
    let event: unknown;
    try {
      event = JSON.parse(data);
    } catch {
      continue;
    }
    const piece = getStreamContent(event, provider.responseContentPath);
    if (piece) yield piece;
  }
  return signal?.aborted ? "cancelled" : "answered";
}

function answerText(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : JSON.stringify(value);
}
