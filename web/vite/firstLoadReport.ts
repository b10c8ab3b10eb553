import { gzipSync } from "node:zlib";

import type { Plugin } from "vite";

interface ChunkInfo {
  type: "chunk";
  code: string;
  isEntry: boolean;
  imports: string[];
  viteMetadata?: { importedCss: Set<string> };
}

interface AssetInfo {
  type: "asset";
  source: string | Uint8Array;
}

export type Bundle = Record<string, ChunkInfo | AssetInfo>;

export function gzipKilobytes(source: string | Uint8Array): number {
  return gzipSync(source).length / 1000;
}

/** The files a window fetches before its first render: the entry, its static imports and their styles. */
export function firstLoadFiles(bundle: Bundle): string[] {
  const files = new Set<string>();
  const visit = (name: string) => {
    const chunk = bundle[name];
    if (files.has(name) || chunk?.type !== "chunk") return;
    files.add(name);
    chunk.viteMetadata?.importedCss.forEach((css) => files.add(css));
    chunk.imports.forEach(visit);
  };
  for (const [name, output] of Object.entries(bundle))
    if (output.type === "chunk" && output.isEntry) visit(name);
  return [...files];
}

/**
 * Prints the gzip size of what every window loads first, so that a change that drags something heavy (the
 * Markdown renderer, the reporting SDK) into the first load is seen at build time. Lazy chunks are left out.
 */
export function firstLoadReport(): Plugin {
  return {
    name: "talvero-first-load-report",
    apply: "build",
    generateBundle(_options, bundle) {
      const outputs = bundle as unknown as Bundle;
      let total = 0;
      const lines = firstLoadFiles(outputs).map((name) => {
        const output = outputs[name];
        const size = output ? gzipKilobytes(output.type === "chunk" ? output.code : output.source) : 0;
        total += size;
        return `  ${name}  ${size.toFixed(2)} kB gzip`;
      });
      this.info(`first load of every window:\n${lines.join("\n")}\n  total  ${total.toFixed(2)} kB gzip`);
    },
  };
}
