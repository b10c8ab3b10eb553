import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { build } from "vite";
import type { TestProject } from "vitest/node";

declare module "vitest" {
  export interface ProvidedContext {
    /** The directory of a production build of the UI, made for this test run. */
    uiDir: string;
  }
}

const WEB_ROOT = join(import.meta.dirname, "..", "..");

/**
 * Builds the UI as the program ships it, into a directory of its own so that `dist` is left alone. When
 * TALVERO_BUILT_UI names a build made from these same sources (`make test-web` builds `dist` just before), that
 * one is used instead of a second build.
 */
export default async function buildUi(project: TestProject): Promise<() => Promise<void>> {
  const built = process.env.TALVERO_BUILT_UI;
  if (built) {
    project.provide("uiDir", built);
    return async () => {};
  }
  const outDir = await mkdtemp(join(tmpdir(), "talvero-ui-"));
  await build({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, "vite.config.ts"),
    logLevel: "warn",
    build: { outDir, emptyOutDir: true },
  });
  project.provide("uiDir", outDir);
  return () => rm(outDir, { recursive: true, force: true });
}
