import { base64ToBytes, bytesToBase64 } from "@/platform/base64";
import { blobBase64 } from "@/platform/blobContents";
import { encodeFormData } from "@/platform/formData";
import { invoke } from "@/platform/invoke";

/**
 * The host's HTTP plugin, called like the web view's own fetch: the request leaves from the host, so no CORS
 * rules apply, and the host checks the URL against its allowed addresses. Bytes cross the command channel as
 * Base64 text. The commands:
 *
 * - `plugin:http|fetch` {clientConfig: {method, url, headers: [name, value][], data: Base64 text or null}}
 *   prepares the request and answers its id;
 * - `plugin:http|fetch_send` {rid} sends it and answers {status, statusText, url, headers, rid}, `rid` now
 *   the id of the response body;
 * - `plugin:http|fetch_read_body` {rid} answers the next {data: Base64 text, done: bool} of the body;
 * - `plugin:http|fetch_cancel` {rid} cancels a request, `plugin:http|fetch_cancel_body` {rid} drops a body.
 */

export const REQUEST_CANCELLED = "Request cancelled";

interface SentRequest {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

interface BodyChunk {
  data: string;
  done: boolean;
}

// Statuses whose responses never carry a body.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

export async function fetch(url: string, init: RequestInit = {}): Promise<Response> {
  const signal = init.signal ?? undefined;
  if (signal?.aborted) throw new Error(REQUEST_CANCELLED);

  const headers = new Headers(init.headers);
  const { data, impliedType } = await encodeBody(init.body);
  if (impliedType !== null && !headers.has("content-type")) headers.set("content-type", impliedType);

  const rid = await call<number>("plugin:http|fetch", {
    clientConfig: { method: init.method ?? "GET", url, headers: [...headers], data },
  });

  let stopBody: ((reason: Error) => void) | undefined;
  const cancel = () => {
    void invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
    stopBody?.(new Error(REQUEST_CANCELLED));
  };
  if (signal?.aborted) {
    cancel();
    throw new Error(REQUEST_CANCELLED);
  }
  signal?.addEventListener("abort", cancel, { once: true });

  let sent: SentRequest;
  try {
    sent = await call<SentRequest>("plugin:http|fetch_send", { rid });
  } catch (failure) {
    signal?.removeEventListener("abort", cancel);
    throw signal?.aborted ? new Error(REQUEST_CANCELLED) : failure;
  }

  const body = NULL_BODY_STATUSES.has(sent.status)
    ? null
    : new ReadableStream<Uint8Array>({
        start: (controller) => {
          stopBody = (reason) => controller.error(reason);
        },
        pull: async (controller) => {
          const chunk = await call<BodyChunk>("plugin:http|fetch_read_body", { rid: sent.rid });
          if (signal?.aborted) return;
          if (chunk.data) controller.enqueue(base64ToBytes(chunk.data));
          if (chunk.done) {
            signal?.removeEventListener("abort", cancel);
            controller.close();
          }
        },
        cancel: async () => {
          signal?.removeEventListener("abort", cancel);
          await invoke("plugin:http|fetch_cancel_body", { rid: sent.rid }).catch(() => undefined);
        },
      });
  if (body === null) signal?.removeEventListener("abort", cancel);

  const response = new Response(body, {
    status: sent.status,
    statusText: sent.statusText,
    headers: sent.headers,
  });
  Object.defineProperty(response, "url", { value: sent.url });
  return response;
}

/** The body as Base64 text (null when empty) and the content type it implies, as the web fetch would send it. */
async function encodeBody(
  body: BodyInit | null | undefined,
): Promise<{ data: string | null; impliedType: string | null }> {
  if (body instanceof FormData) {
    const form = await encodeFormData(body);
    return { data: nonEmptyBase64(form.bytes), impliedType: form.contentType };
  }
  if (typeof body === "string") {
    return { data: nonEmptyBase64(new TextEncoder().encode(body)), impliedType: "text/plain;charset=UTF-8" };
  }
  if (body instanceof Blob) {
    return { data: body.size > 0 ? await blobBase64(body) : null, impliedType: body.type || null };
  }
  // A Response serialises the other bodies the web fetch takes (bytes, URLSearchParams).
  const encoded = new Response(body ?? null);
  return {
    data: nonEmptyBase64(new Uint8Array(await encoded.arrayBuffer())),
    impliedType: encoded.headers.get("content-type"),
  };
}

function nonEmptyBase64(bytes: Uint8Array): string | null {
  return bytes.length > 0 ? bytesToBase64(bytes) : null;
}

/** A command call whose plain-text rejection becomes an Error, as the web fetch fails with one. */
async function call<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(cmd, args);
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}
