// Bundles a module of the web UI's own source, with everything it imports, into one classic script that a page
// of the real program can run: the built UI's modules cannot be imported from outside.
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const WEB_ROOT = fileURLToPath(new URL("../../web/", import.meta.url));

/** The script of `entry` (relative to web/), leaving its exports on `window[globalName]`. */
export async function bundleForPage(entry, globalName) {
  const { build } = await import(pathToFileURL(join(WEB_ROOT, "node_modules/vite/dist/node/index.js")).href);
  const output = await build({
    configFile: false,
    logLevel: "warn",
    root: WEB_ROOT,
    resolve: { alias: { "@": join(WEB_ROOT, "src") } },
    build: {
      write: false,
      minify: false,
      lib: { entry: join(WEB_ROOT, entry), formats: ["iife"], name: globalName },
    },
  });
  const code = output[0]?.output[0]?.code;
  if (!code) throw new Error(`bundling ${entry} gave no script`);
  return code;
}
