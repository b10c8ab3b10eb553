import { blobToBase64 } from "@/ai/curl/blobToBase64";
import { fillText, type PlaceholderValues } from "@/ai/curl/placeholders";
import { getValueByPath } from "@/ai/curl/valueByPath";
import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";
import { fillHeaders, readTemplate, requireProvider, upperCaseVariables } from "@/ai/providerRequest";
import { speechRequestBody } from "@/ai/speech/speechRequestBody";
import type { AudioResponse, TranscriptionRequest } from "@/ai/speech/transcriptionRequest";
import { fetch as hostFetch } from "@/platform/http";
import { invoke } from "@/platform/invoke";

const HOSTED_FAILURE_PREFIX = "Talvero ";

/**
 * The text of a piece of audio: from the hosted service when it is switched on, else from the chosen speech
 * provider. Failures of either road reject with the message to show.
 */
export async function fetchTranscription(request: TranscriptionRequest): Promise<string> {
  if (isHostedModeEnabled()) return hostedTranscription(request.audio);

  const { provider, selectedProvider } = requireProvider(request.provider, request.selectedProvider);
  const { audio } = request;
  if (!audio) throw new Error("Audio file is required");
  const parsed = readTemplate(provider);
  if (audio.size === 0) throw new Error("Audio file is empty");

  const variables = upperCaseVariables(selectedProvider);
  const headers = fillHeaders(parsed, variables);
  const url = withQuery(fillText(parsed.url ?? "", variables), parsed.params, variables);
  const method = parsed.method || "POST";
  const { body, headers: sentHeaders } = await speechRequestBody(
    provider.curl,
    parsed,
    audio,
    variables,
    headers,
  );

  let response: Response;
  try {
    // Sent by the host, as the chat client's requests are: a speech service that sends no CORS headers
    // cannot be read by the page's own fetch.
    response = await hostFetch(url, {
      method,
      headers: sentHeaders,
      body: method === "GET" ? undefined : body,
    });
  } catch (failure) {
    throw new Error(`Network error: ${errorText(failure)}`, { cause: failure });
  }
  if (!response.ok) {
    const text = await response.text().catch(() => "");
    throw new Error(`HTTP ${response.status}: ${errorMessage(text, response.statusText)}`);
  }
  return readTranscript(await response.text(), provider.responseContentPath);
}

/** The template's query with the variables filled in, appended to the URL. */
function withQuery(
  url: string,
  params: Record<string, string> | undefined,
  variables: PlaceholderValues,
): string {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(params ?? {})) {
    query.append(name, fillText(formDecode(value), variables));
  }
  const written = query.toString();
  if (written === "") return url;
  return `${url}${url.includes("?") ? "&" : "?"}${written}`;
}

function formDecode(value: unknown): string {
  if (typeof value !== "string") return "";
  return new URLSearchParams(`v=${value}`).get("v") ?? "";
}

function errorMessage(body: string, statusText: string): string {
  try {
    const message = (JSON.parse(body) as { message?: unknown } | null)?.message;
    return typeof message === "string" && message !== "" ? message : body;
  } catch {
    return body || statusText;
  }
}

function readTranscript(body: string, responseContentPath: string): string {
  let reply: unknown;
  try {
    reply = JSON.parse(body);
  } catch {
    return body.trim();
  }
  const path = responseContentPath || "text";
  // The path as written first ("DisplayText"), then with a lower-case first letter for templates written so.
  const found =
    getValueByPath(reply, path) ?? getValueByPath(reply, path.charAt(0).toLowerCase() + path.slice(1));
  const text = typeof found === "string" || typeof found === "number" ? String(found).trim() : "";
  return text || "No transcription found";
}

/**
 * The hosted service's text. Every other outcome rejects with the text that says why, so that no caller can
 * take a failure for what was said.
 */
async function hostedTranscription(audio: Blob | undefined): Promise<string> {
  let reply: AudioResponse;
  try {
    const audioBase64 = audio ? await blobToBase64(audio) : "";
    reply = await invoke<AudioResponse>("transcribe_audio", { audioBase64 });
  } catch (failure) {
    throw new Error(`${HOSTED_FAILURE_PREFIX}STT Error: ${errorText(failure)}`, { cause: failure });
  }
  if (reply.success && reply.transcription) return reply.transcription;
  throw new Error(reply.error || "Transcription failed");
}
