// Serves the built web UI on loopback for a browser peer of the program: each file of the build as itself,
// any other path as the entry page, into which a stand-in for the host goes ahead of the UI's own scripts.
// The stand-in answers as a fresh program does (an empty database, no stored settings), so the peer renders
// the same empty pages as the program on a new home. Once a window shows its first content (the overlay's
// question field, the dashboard's page) the stand-in reports back here the files the window had fetched.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";

import TYPES from "../../web/test/browser/contentTypes.json" with { type: "json" };

const LOADED = "/__peer/loaded";

export const FIRST_CONTENT = { main: "input", dashboard: "[data-slot=page-layout]" };

// Runs in the page before the UI's scripts: the overlay bar lives at "/", every other path is the dashboard.
const hostStandIn = `<script>
(() => {
  const label = location.pathname === "/" ? "main" : "dashboard";
  const content = ${JSON.stringify(FIRST_CONTENT)}[label];
  const answer = ({ cmd, args }) => {
    if (cmd === "plugin:sql|load") return args.db;
    if (cmd === "plugin:sql|select") return [];
    if (cmd === "plugin:sql|execute") return { rowsAffected: 0, lastInsertId: 0 };
    if (cmd === "plugin:sql|batch") return (args.statements ?? []).map(() => ({ rowsAffected: 0, lastInsertId: 0 }));
    return null;
  };
  window.__TALVERO__ = Object.freeze({
    label,
    invokeKey: "peer",
    emit: (event, payload) => window.dispatchEvent(new CustomEvent("talvero:event", { detail: { event, payload } })),
  });
  window.webkit = { messageHandlers: { talvero: { postMessage: async (message) => JSON.stringify(answer(message) ?? null) } } };
  const shown = setInterval(() => {
    if (!document.querySelector(content)) return;
    clearInterval(shown);
    const files = [location.pathname, ...performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname)];
    fetch("${LOADED}?label=" + label, { method: "POST", body: JSON.stringify(files) });
  }, 20);
})();
</script>`;

/** `loaded` maps the label of each window that has shown its first content to the paths it had fetched. */
export async function serveAppPeer(directory) {
    const root = normalize(directory).replace(/\/$/, "");
    const entry = (await readFile(join(root, "index.html"), "utf8")).replace(
        "<head>",
        `<head>${hostStandIn}`,
    );
    const loaded = new Map();
    const server = createServer(async (request, response) => {
        const url = new URL(request.url ?? "/", "http://localhost");
        if (url.pathname === LOADED) {
            const chunks = [];
            for await (const chunk of request) chunks.push(chunk);
            loaded.set(url.searchParams.get("label"), JSON.parse(Buffer.concat(chunks).toString()));
            return response.writeHead(204).end();
        }
        const file = normalize(join(root, decodeURIComponent(url.pathname)));
        if (file.startsWith(root + sep) && extname(file) !== ".html") {
            try {
                const body = await readFile(file);
                return response
                    .writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" })
                    .end(body);
            } catch {
                // Not a file of the build: a route, answered with the entry page.
            }
        }
        response.writeHead(200, { "Content-Type": TYPES[".html"] }).end(entry);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        loaded,
        close: () => {
            server.closeAllConnections();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}
