/// <reference types="vitest/config" />
import { availableParallelism } from "node:os";
import { fileURLToPath, URL } from "node:url";

import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

import { firstLoadReport } from "./vite/firstLoadReport.ts";
import { libraryFixes } from "./vite/libraryFixes.ts";

export default defineConfig({
  plugins: [libraryFixes(), react(), tailwindcss(), firstLoadReport()],
  resolve: {
    alias: {
      "@": fileURLToPath(new URL("./src", import.meta.url)),
      "@test": fileURLToPath(new URL("./test", import.meta.url)),
    },
  },
  // The code colouring worker loads Shiki's grammars as chunks of their own, which needs module workers.
  worker: { format: "es" },
  server: {
    // The host's development build loads this exact address; another port would leave its windows blank.
    port: 1420,
    strictPort: true,
  },
  test: {
    // One test file per core: Vitest's own default leaves a core to its main process, which only waits, and
    // so runs a single file at a time on a 2-core machine.
    maxWorkers: availableParallelism(),
    projects: [
      {
        extends: true,
        test: {
          name: "unit",
          environment: "jsdom",
          setupFiles: ["./test/setup.ts"],
          include: ["src/**/*.test.{ts,tsx}", "test/**/*.test.ts"],
          // Page tests render through the fake host's real SQLite; on a busy machine the first render of a
          // lazily loaded page alone can pass the default 5 s. Hooks get the same, so that a stuck one fails
          // the file rather than holds it.
          testTimeout: 20_000,
          hookTimeout: 20_000,
        },
      },
      {
        // The built UI in Debian's Chromium, served on loopback with the fake host.
        extends: true,
        test: {
          name: "browser",
          environment: "node",
          globalSetup: ["./test/browser/buildUi.ts"],
          include: ["test/browser/**/*.browser.ts"],
          testTimeout: 60_000,
          hookTimeout: 180_000,
        },
      },
    ],
  },
});
