import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, sep } from "node:path";

import contentTypes from "./contentTypes.json";

// The types of the build's files, shared with the bench's browser peer.
const CONTENT_TYPES: Record<string, string> = contentTypes;

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

/** A file of the build as itself; any other path (a route, a directory, a missing file) as the entry page. */
async function resolveFile(directory: string, path: string): Promise<{ body: Buffer; type: string }> {
  const file = normalize(join(directory, path));
  if (file.startsWith(directory + sep)) {
    try {
      return { body: await readFile(file), type: CONTENT_TYPES[extname(file)] ?? "application/octet-stream" };
    } catch {
      // Not a file of the build: answered with the entry page below.
    }
  }
  return { body: await readFile(join(directory, "index.html")), type: CONTENT_TYPES[".html"] ?? "" };
}

/** Serves a UI build on 127.0.0.1 the way the program's asset protocol does, so routes load by their path. */
export async function serveBuild(directory: string): Promise<StaticServer> {
  const server = createServer((request, response) => {
    const path = decodeURIComponent((request.url ?? "/").split(/[?#]/)[0] ?? "/");
    resolveFile(directory, path).then(
      ({ body, type }) => response.writeHead(200, { "Content-Type": type }).end(body),
      () => response.writeHead(500).end(),
    );
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
