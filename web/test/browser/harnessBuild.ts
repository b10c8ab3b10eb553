import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { build } from "vite";

const WEB_ROOT = join(import.meta.dirname, "..", "..");

/** The harness page's path on the served build; its query picks the probe (see harness.tsx). */
export const HARNESS_PAGE = "/test/browser/harness.html";

export interface HarnessBuild {
  directory: string;
  remove(): Promise<void>;
}

/** Builds the harness page, which the shipped build leaves out, on its own. */
export async function buildHarness(): Promise<HarnessBuild> {
  const directory = await mkdtemp(join(tmpdir(), "talvero-harness-"));
  await build({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, "vite.config.ts"),
    logLevel: "warn",
    build: {
      outDir: directory,
      emptyOutDir: true,
      rolldownOptions: { input: join(WEB_ROOT, HARNESS_PAGE.slice(1)) },
    },
  });
  return { directory, remove: () => rm(directory, { recursive: true, force: true }) };
}
