import { createServer, type IncomingHttpHeaders, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

/** One request as the provider received it. */
export interface ReceivedRequest {
  method: string;
  /** The request target: path and query. */
  target: string;
  headers: IncomingHttpHeaders;
  body: Buffer;
}

export type ProviderReply = (request: ReceivedRequest, response: ServerResponse) => unknown;

// Headers that the sending fetch adds on its own, whatever the template says.
const TRANSPORT_HEADERS = new Set([
  "host",
  "connection",
  "content-length",
  "transfer-encoding",
  "accept",
  "accept-encoding",
  "accept-language",
  "sec-fetch-mode",
  "user-agent",
]);

/**
 * A chat or speech provider on 127.0.0.1: records every request whole and answers with the reply the test
 * sets, which may write its answer in as many pieces, and as slowly, as the test needs.
 */
export class LoopbackProvider {
  readonly requests: ReceivedRequest[] = [];
  /** Resolves with each request's `close`, to see that a cancelled request really went away. */
  readonly closed: Promise<void>[] = [];
  private replyWith: ProviderReply = (_request, response) => response.writeHead(204).end();
  private readonly server: Server;

  private constructor(server: Server) {
    this.server = server;
  }

  static async start(): Promise<LoopbackProvider> {
    const server = createServer();
    const provider = new LoopbackProvider(server);
    server.on("request", (incoming, response) => {
      provider.closed.push(new Promise((resolve) => response.on("close", resolve)));
      const chunks: Buffer[] = [];
      incoming.on("data", (chunk: Buffer) => chunks.push(chunk));
      incoming.on("end", () => {
        const request: ReceivedRequest = {
          method: incoming.method ?? "",
          target: incoming.url ?? "",
          headers: incoming.headers,
          body: Buffer.concat(chunks),
        };
        provider.requests.push(request);
        void Promise.resolve(provider.replyWith(request, response)).catch(() => response.destroy());
      });
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    return provider;
  }

  get origin(): string {
    return `http://127.0.0.1:${(this.server.address() as AddressInfo).port}`;
  }

  reply(handler: ProviderReply): this {
    this.replyWith = handler;
    return this;
  }

  /** The one request received so far; fails the test when there is not exactly one. */
  get onlyRequest(): ReceivedRequest {
    if (this.requests.length !== 1) throw new Error(`expected one request, got ${this.requests.length}`);
    return this.requests[0] as ReceivedRequest;
  }

  close(): Promise<void> {
    this.server.closeAllConnections();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

/** The headers a template put on a request, without those the sending fetch adds itself. */
export function templateHeaders({ headers }: ReceivedRequest): Record<string, string> {
  return Object.fromEntries(
    Object.entries(headers)
      .filter(([name]) => !TRANSPORT_HEADERS.has(name))
      .map(([name, value]) => [name, String(value)]),
  );
}

export function replyJson(response: ServerResponse, status: number, value: unknown): void {
  response.writeHead(status, { "Content-Type": "application/json" }).end(JSON.stringify(value));
}

/** Writes a server-sent event stream in the given byte pieces, a moment apart so each arrives on its own. */
export async function writePieces(
  response: ServerResponse,
  pieces: readonly (string | Buffer)[],
): Promise<void> {
  response.writeHead(200, { "Content-Type": "text/event-stream" });
  for (const piece of pieces) {
    response.write(piece);
    await new Promise((resolve) => setTimeout(resolve, 15));
  }
  response.end();
}

export function dataLine(event: unknown): string {
  return `data: ${JSON.stringify(event)}\n\n`;
}

/** Sends requests for any address to the loopback provider instead, keeping path and query. */
export function toLoopback(provider: LoopbackProvider): (address: string) => string {
  return (address) => {
    const url = new URL(address);
    return `${provider.origin}${url.pathname}${url.search}`;
  };
}
