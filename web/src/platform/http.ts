import { fromBase64, toBase64 } from "@/platform/bytes";
import { invoke } from "@/platform/invoke";

/** The error text of a request cancelled through its signal, before or after the response arrived. */
export const REQUEST_CANCELLED = "Request cancelled";

/** Statuses whose responses never carry a body. */
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/** Settings of the host's HTTP client beside the usual fetch options. */
export interface ClientOptions {
  /** Redirects followed before giving up; 0 answers the redirect itself. */
  maxRedirections?: number;
  /** Milliseconds allowed for connecting. */
  connectTimeout?: number;
}

interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

function asError(failure: unknown): Error {
  return failure instanceof Error ? failure : new Error(String(failure));
}

/**
 * The web view's fetch carried out by the host, so that provider addresses need no CORS headers: same
 * arguments, a Response with status, status text, final URL, headers and a body streamed in pieces as the
 * server sends them. A signal that is already aborted fails the call with "Request cancelled" before
 * anything is sent; a later abort cancels the request and fails the body with the same text.
 */
export async function fetch(
  input: URL | Request | string,
  init?: RequestInit & ClientOptions,
): Promise<Response> {
  const { maxRedirections, connectTimeout, ...requestInit } = init ?? {};
  const signal = requestInit.signal ?? (input instanceof Request ? input.signal : undefined);
  if (signal?.aborted) throw new Error(REQUEST_CANCELLED);

  // Request computes the method, the headers (a content type for text and form bodies) and the body bytes.
  const request = new Request(input, requestInit);
  const bytes = new Uint8Array(await request.arrayBuffer());
  const clientConfig = {
    method: request.method,
    url: request.url,
    headers: [...request.headers.entries()],
    data: bytes.length > 0 ? toBase64(bytes) : null,
    maxRedirections,
    connectTimeout,
  };

  const rid = await invoke<number>("plugin:http|fetch", { clientConfig }).catch((failure: unknown) => {
    throw asError(failure);
  });
  const cancel = () => void invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
  if (signal?.aborted) {
    cancel();
    throw new Error(REQUEST_CANCELLED);
  }
  signal?.addEventListener("abort", cancel, { once: true });

  const head = await invoke<ResponseHead>("plugin:http|fetch_send", { rid }).catch((failure: unknown) => {
    throw asError(failure);
  });
  const dropBody = () =>
    void invoke("plugin:http|fetch_cancel_body", { rid: head.rid }).catch(() => undefined);
  const body = NULL_BODY_STATUSES.has(head.status)
    ? null
    : new ReadableStream<Uint8Array>({
        start(controller) {
          signal?.addEventListener(
            "abort",
            () => {
              controller.error(new Error(REQUEST_CANCELLED));
              dropBody();
            },
            { once: true },
          );
        },
        async pull(controller) {
          let piece: string | null;
          try {
            piece = await invoke<string | null>("plugin:http|fetch_read_body", { rid: head.rid });
          } catch (failure) {
            controller.error(asError(failure));
            dropBody();
            return;
          }
          if (piece === null) controller.close();
          else controller.enqueue(fromBase64(piece));
        },
        cancel: dropBody,
      });

  const response = new Response(body, {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  });
  Object.defineProperty(response, "url", { value: head.url });
  return response;
}
