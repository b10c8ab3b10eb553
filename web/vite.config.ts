/// <reference types="vitest/config" />
import { fileURLToPath, URL } from "node:url";

import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

import { firstLoadReport } from "./vite/firstLoadReport.ts";

export default defineConfig({
  plugins: [react(), tailwindcss(), firstLoadReport()],
  resolve: {
    alias: {
      "@": fileURLToPath(new URL("./src", import.meta.url)),
      "@test": fileURLToPath(new URL("./test", import.meta.url)),
    },
  },
  server: {
    // The host's development build loads this exact address; another port would leave its windows blank.
    port: 1420,
    strictPort: true,
  },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: "unit",
          environment: "jsdom",
          setupFiles: ["./test/setup.ts"],
          include: ["src/**/*.test.{ts,tsx}", "test/**/*.test.ts"],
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
          testTimeout: 30_000,
          hookTimeout: 60_000,
        },
      },
    ],
  },
});
