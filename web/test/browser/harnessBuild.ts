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

/** Builds one page that the shipped build leaves out (a harness, the kit gallery) on its own. */
export async function buildPage(page: string): Promise<HarnessBuild> {
  const directory = await mkdtemp(join(tmpdir(), "talvero-page-"));
  await build({
    root: WEB_ROOT,
    configFile: join(WEB_ROOT, "vite.config.ts"),
    logLevel: "warn",
    build: {
      outDir: directory,
      emptyOutDir: true,
      rolldownOptions: { input: join(WEB_ROOT, page.slice(1)) },
    },
  });
  return { directory, remove: () => rm(directory, { recursive: true, force: true }) };
}

export function buildHarness(): Promise<HarnessBuild> {
  return buildPage(HARNESS_PAGE);
}
