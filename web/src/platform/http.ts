import { base64ToBytes, bytesToBase64 } from "@/platform/base64";
import { blobBase64, blobBytes, takeHeldReference } from "@/platform/blobContents";
import { encodeFormData } from "@/platform/formData";
import { invoke } from "@/platform/invoke";

/**
 * The host's HTTP plugin, called like the web view's own fetch: the request leaves from the host, so no CORS
 * rules apply, and the host checks the URL against its allowed addresses. Bytes cross the command channel as
 * Base64 text. The commands:
 *
 * - `plugin:http|fetch` {clientConfig: {method, url, headers: [name, value][], data}, rid} sends the request
 *   under `rid`, an id the page picks and no other request of its window is using. `data` is null, Base64
 *   text, or a list of parts, each Base64 text or {held: reference} for bytes the host sent in an event and
 *   still holds (a recording), which then need not cross again;
 * - `plugin:http|fetch_send` {rid} answers the response's {status, statusText, url, headers, rid}, `rid` the
 *   id of the response body, which is the request's;
 * - `plugin:http|fetch_read_body` {rid} answers the next {data: Base64 text, done: bool} of the body, `done`
 *   already with the last piece when the body is complete;
 * - `plugin:http|fetch_cancel` {rid} cancels a request, `plugin:http|fetch_cancel_body` {rid} drops a body.
 */

export const REQUEST_CANCELLED = "Request cancelled";
/** The host's answer to a request naming bytes it no longer holds: the bytes are then sent themselves. */
export const HELD_BYTES_GONE = "The held bytes are no longer available";

type BodyPart = Uint8Array | Blob;
type WireBody = string | (string | { held: string })[] | null;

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

// The ids of this page's requests. A random start keeps a reloaded page clear of the ids of requests its
// predecessor may have left open in the same window.
let lastRequestId = crypto.getRandomValues(new Uint32Array(1))[0] ?? 0;
function nextRequestId(): number {
  lastRequestId = (lastRequestId + 1) % 2 ** 32;
  return lastRequestId;
}

// Statuses whose responses never carry a body.
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

export async function fetch(url: string, init: RequestInit = {}): Promise<Response> {
  const signal = init.signal ?? undefined;
  if (signal?.aborted) throw new Error(REQUEST_CANCELLED);

  const headers = new Headers(init.headers);
  const { parts, impliedType } = await encodeBody(init.body);
  if (impliedType !== null && !headers.has("content-type")) headers.set("content-type", impliedType);

  // The head and the first piece of the body are asked for with the request itself: the host runs a page's
  // commands in the order they were sent and answers each as soon as it can, so neither waits for the page to
  // ask again after the request is in. A request that fails or has no body leaves them unused.
  const start = async (nameHeld: boolean) => {
    const data = await wireBody(parts, nameHeld);
    const rid = nextRequestId();
    const created = call<null>("plugin:http|fetch", {
      clientConfig: { method: init.method ?? "GET", url, headers: [...headers], data },
      rid,
    });
    const sending = call<SentRequest>("plugin:http|fetch_send", { rid });
    const firstPiece =
      init.method === "HEAD" ? null : call<BodyChunk>("plugin:http|fetch_read_body", { rid });
    sending.catch(() => undefined);
    firstPiece?.catch(() => undefined);
    return { rid, created, sending, firstPiece };
  };
  let request = await start(true);
  try {
    await request.created;
  } catch (failure) {
    if (!(failure instanceof Error) || failure.message !== HELD_BYTES_GONE) throw failure;
    request = await start(false);
    await request.created;
  }
  const { rid, sending, firstPiece } = request;

  let stopBody: ((reason: Error) => void) | undefined;
  const cancel = () => {
    void invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
    stopBody?.(new Error(REQUEST_CANCELLED));
  };
  if (signal?.aborted) {
    // Sent already, so the host stops it and forgets it.
    void invoke("plugin:http|fetch_cancel_body", { rid }).catch(() => undefined);
    throw new Error(REQUEST_CANCELLED);
  }
  signal?.addEventListener("abort", cancel, { once: true });

  let sent: SentRequest;
  try {
    sent = await sending;
  } catch (failure) {
    signal?.removeEventListener("abort", cancel);
    throw signal?.aborted ? new Error(REQUEST_CANCELLED) : failure;
  }

  let nextPiece = firstPiece;
  const body =
    init.method === "HEAD" || NULL_BODY_STATUSES.has(sent.status)
      ? null
      : new ReadableStream<Uint8Array>({
          start: (controller) => {
            stopBody = (reason) => controller.error(reason);
          },
          pull: async (controller) => {
            const chunk = await (nextPiece ??
              call<BodyChunk>("plugin:http|fetch_read_body", { rid: sent.rid }));
            nextPiece = null;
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
  if (body === null) {
    signal?.removeEventListener("abort", cancel);
    // Nothing will read the host's end of it (a HEAD request asks for no piece): the host lets it go.
    void invoke("plugin:http|fetch_cancel_body", { rid: sent.rid }).catch(() => undefined);
  }

  const response = new Response(body, {
    status: sent.status,
    statusText: sent.statusText,
    headers: sent.headers,
  });
  Object.defineProperty(response, "url", { value: sent.url });
  return response;
}

/** The body in parts (none when empty) and the content type it implies, as the web fetch would send it. */
async function encodeBody(
  body: BodyInit | null | undefined,
): Promise<{ parts: BodyPart[]; impliedType: string | null }> {
  if (body instanceof FormData) {
    const form = encodeFormData(body);
    return { parts: form.parts, impliedType: form.contentType };
  }
  if (typeof body === "string") {
    return { parts: [new TextEncoder().encode(body)], impliedType: "text/plain;charset=UTF-8" };
  }
  if (body instanceof Blob) return { parts: [body], impliedType: body.type || null };
  // A Response serialises the other bodies the web fetch takes (bytes, URLSearchParams).
  const encoded = new Response(body ?? null);
  return {
    parts: [new Uint8Array(await encoded.arrayBuffer())],
    impliedType: encoded.headers.get("content-type"),
  };
}

/**
 * The body as the host takes it: null when empty, Base64 text, or parts where `nameHeld` lets binary objects
 * whose bytes the host holds go by reference.
 */
async function wireBody(parts: BodyPart[], nameHeld: boolean): Promise<WireBody> {
  const wire: (string | { held: string })[] = [];
  let run: BodyPart[] = [];
  const endRun = async () => {
    if (run.length > 0) wire.push(await base64Of(run));
    run = [];
  };
  for (const part of parts) {
    const held = nameHeld && part instanceof Blob ? takeHeldReference(part) : undefined;
    if (held === undefined) {
      if ((part instanceof Blob ? part.size : part.length) > 0) run.push(part);
      continue;
    }
    await endRun();
    wire.push({ held });
  }
  await endRun();
  if (wire.length === 0) return null;
  return wire.length === 1 && typeof wire[0] === "string" ? wire[0] : wire;
}

// A binary object on its own keeps the Base64 text it may already have.
async function base64Of(run: BodyPart[]): Promise<string> {
  if (run.length === 1 && run[0] instanceof Blob) return blobBase64(run[0]);
  const pieces: Uint8Array[] = [];
  for (const part of run) pieces.push(part instanceof Blob ? await blobBytes(part) : part);
  const bytes = new Uint8Array(pieces.reduce((total, piece) => total + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    bytes.set(piece, offset);
    offset += piece.length;
  }
  return bytesToBase64(bytes);
}

/** A command call whose plain-text rejection becomes an Error, as the web fetch fails with one. */
async function call<T>(cmd: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(cmd, args);
  } catch (failure) {
    throw failure instanceof Error ? failure : new Error(String(failure));
  }
}
