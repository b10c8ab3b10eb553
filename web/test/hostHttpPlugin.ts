import type { CommandArgs, FakeHost } from "@test/fakeHost";

// The host sends with its own HTTP client, which no page-side stub reaches: kept before any test stubs fetch.
const sendFromHost = globalThis.fetch.bind(globalThis);

const CANCELLED = "Request cancelled";
// This fake host holds no bytes that a request could name.
const HELD_BYTES_GONE = "The held bytes are no longer available";

interface ClientConfig {
  method: string;
  url: string;
  headers: [string, string][];
  data: string | (string | { held: string })[] | null;
}

interface HostRequest {
  controller: AbortController;
  response: Promise<Response>;
  body?: Promise<ReadableStreamDefaultReader<Uint8Array> | undefined>;
}

/** What the fake plugin saw, for tests that check a request really went away. */
export interface HttpPluginLog {
  /** Every address the page asked for, in order, before any routing. */
  readonly asked: string[];
  /** The ids of the requests the page cancelled, in order. */
  readonly cancelled: number[];
}

/**
 * The host's HTTP plugin in the fake host, speaking its commands (`fetch`, `fetch_send`, `fetch_read_body`,
 * `fetch_cancel`, `fetch_cancel_body`) and sending from this process with Node's fetch, which, like the host,
 * knows no CORS. As the host does, it sends with `fetch`, and lets the body be read before the head is asked for. Only http and https addresses are allowed, as the program's capability grants. `route` may
 * send a request for a real provider's address somewhere else (to a loopback server).
 */
export function answerHttpPlugin(
  host: FakeHost,
  route: (address: string) => string = (address) => address,
): HttpPluginLog {
  const requests = new Map<number, HostRequest>();
  const log: HttpPluginLog = { asked: [], cancelled: [] };

  const find = (args: CommandArgs): HostRequest => {
    const request = requests.get(Number(args.rid));
    if (!request) throw new Error(`resource id ${String(args.rid)} is invalid`);
    return request;
  };
  const cancelledOr = (request: HostRequest, failure: unknown): Error => {
    if (request.controller.signal.aborted) return new Error(CANCELLED);
    const cause = failure instanceof Error && failure.cause instanceof Error ? failure.cause : failure;
    return cause instanceof Error ? cause : new Error(String(cause));
  };

  host
    .answer("plugin:http|fetch", ({ clientConfig, rid: picked }: CommandArgs) => {
      const rid = Number(picked);
      if (requests.has(rid)) throw new Error(`resource id ${rid} is already in use`);
      const config = clientConfig as ClientConfig;
      if (!/^https?:\/\//.test(config.url)) {
        throw new Error(`url not allowed on the configured scope: ${config.url}`);
      }
      const parts = config.data === null ? [] : typeof config.data === "string" ? [config.data] : config.data;
      const bytes = parts.map((part) => {
        if (typeof part !== "string") throw new Error(HELD_BYTES_GONE);
        return Buffer.from(part, "base64");
      });
      log.asked.push(config.url);
      const controller = new AbortController();
      const response = sendFromHost(route(config.url), {
        method: config.method,
        headers: config.headers,
        body: config.data === null ? undefined : Buffer.concat(bytes),
        signal: controller.signal,
      });
      // Failures are answered by fetch_send.
      response.catch(() => undefined);
      requests.set(rid, { controller, response });
    })
    .answer("plugin:http|fetch_send", async (args: CommandArgs) => {
      const request = find(args);
      try {
        const response = await request.response;
        return {
          status: response.status,
          statusText: response.statusText,
          url: response.url,
          headers: [...response.headers],
          rid: args.rid,
        };
      } catch (failure) {
        requests.delete(Number(args.rid));
        throw cancelledOr(request, failure);
      }
    })
    .answer("plugin:http|fetch_read_body", async (args: CommandArgs) => {
      const request = find(args);
      try {
        request.body ??= request.response.then((response) => response.body?.getReader());
        const chunk = await (await request.body)?.read();
        if (!chunk || chunk.done) {
          requests.delete(Number(args.rid));
          return { data: "", done: true };
        }
        return { data: Buffer.from(chunk.value).toString("base64"), done: false };
      } catch (failure) {
        requests.delete(Number(args.rid));
        throw cancelledOr(request, failure);
      }
    })
    .answer("plugin:http|fetch_cancel", (args: CommandArgs) => {
      log.cancelled.push(Number(args.rid));
      find(args).controller.abort();
    })
    .answer("plugin:http|fetch_cancel_body", (args: CommandArgs) => {
      const request = requests.get(Number(args.rid));
      requests.delete(Number(args.rid));
      request?.controller.abort();
    });
  return log;
}
