// The Markdown view in the real program's web view (WebKitGTK) on the app origin: a fixture answer with math,
// a diagram, code, a table and a link renders, and a hostile one stays inert. The program ships no page that
// shows a fixture, so the view's test harness is built here, served on loopback and imported into the page.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { eventually, sleep } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";

const run = promisify(execFile);

const WEB_ROOT = join(import.meta.dirname, "..", "web");
const HARNESS = join(WEB_ROOT, "test", "browser", "markdownHarness.html");
const TYPES = {
    ".js": "text/javascript",
    ".css": "text/css",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
};

let program;
let server;
let harnessDir;
let origin;
let entry;
let styles;

async function buildHarness() {
    const { build } = await import(
        join(WEB_ROOT, "node_modules", "vite", "dist", "node", "index.js")
    );
    harnessDir = mkdtempSync(join(tmpdir(), "talvero-e2e-markdown-"));
    const [result] = [].concat(
        await build({
            root: WEB_ROOT,
            configFile: join(WEB_ROOT, "vite.config.ts"),
            logLevel: "error",
            // Relative addresses: the chunks load from the loopback server, not from the page's origin.
            base: "./",
            build: {
                outDir: harnessDir,
                emptyOutDir: true,
                rolldownOptions: { input: HARNESS },
            },
        }),
    );
    const main = result.output.find(
        (file) => file.type === "chunk" && file.isEntry,
    );
    return { entry: main.fileName, styles: [...main.viteMetadata.importedCss] };
}

function serve(directory) {
    return new Promise((resolve) => {
        const http = createServer((request, response) => {
            const file = normalize(
                join(directory, decodeURIComponent(request.url.split("?")[0])),
            );
            // The page's origin is the app's own, so the module loads cross-origin and needs CORS.
            const headers = { "Access-Control-Allow-Origin": "*" };
            try {
                if (!file.startsWith(directory + sep))
                    throw new Error("outside");
                const body = readFileSync(file);
                response.writeHead(200, {
                    ...headers,
                    "Content-Type":
                        TYPES[extname(file)] ?? "application/octet-stream",
                });
                response.end(body);
            } catch {
                response.writeHead(404, headers).end();
            }
        });
        http.listen(0, "127.0.0.1", () => resolve(http));
    });
}

before(async () => {
    ({ entry, styles } = await buildHarness());
    server = await serve(harnessDir);
    origin = `http://127.0.0.1:${server.address().port}`;
    program = await Program.start();
});

after(async () => {
    await program?.stop();
    server?.close();
    if (harnessDir) rmSync(harnessDir, { recursive: true, force: true });
});

/** Replaces the page's content with the harness showing a fixture; host commands it sends are recorded. */
async function showFixture(name) {
    const outcome = await program.command("POST", "/execute/async", {
        script: `const [origin, entry, styles, fixture, done] = arguments;
      if (window.markdownProbe) {
        window.markdownProbe.show(fixture);
        return done("shown");
      }
      const handler = window.webkit.messageHandlers.talvero;
      window.sentCommands = [];
      const post = handler.postMessage.bind(handler);
      handler.postMessage = (message) => (window.sentCommands.push(message.cmd), post(message));
      document.body.innerHTML = '<div id="root"></div>';
      for (const sheet of styles) {
        const link = document.createElement("link");
        link.rel = "stylesheet";
        link.href = origin + "/" + sheet;
        document.head.append(link);
      }
      import(origin + "/" + entry)
        .then(async () => {
          while (!window.markdownProbe) await new Promise((resolve) => setTimeout(resolve, 20));
          window.markdownProbe.show(fixture);
          done("shown");
        })
        .catch((failure) => done("failed: " + failure));`,
        args: [origin, entry, styles, name],
    });
    assert.equal(outcome, "shown");
}

async function waitFor(script, what, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
        if (await program.execute(script)) return;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const shown = await program.execute(
        `const block = document.querySelector("[data-streamdown='mermaid-block']"); return block ? block.outerHTML.slice(-1500) : document.body.outerHTML.slice(0, 1500)`,
    );
    assert.fail(
        `${what} did not appear within ${timeoutMs} ms; the view shows: ${shown}`,
    );
}

/**
 * Puts the bar on screen with its shortcut, as a user does. A diagram is drawn only once its block comes near
 * the visible part of the view, and a window that is not mapped runs no rendering updates at all.
 */
async function showBar() {
    await eventually("the shortcuts registered", () =>
        program.invoke("check_shortcuts_registered"),
    );
    // The pages re-register the shortcuts as they start; a press that meets a re-registration is pressed again.
    await eventually(
        "the bar on screen",
        async () => {
            await run("xdotool", ["key", "ctrl+backslash"]);
            for (let waited = 0; waited < 2000; waited += 100) {
                if ((await program.execute("return document.visibilityState")) === "visible")
                    return true;
                await sleep(100);
            }
            return false;
        },
        20000,
    );
}

test("a fixture answer renders math, a diagram, highlighted code, a table and a link", async () => {
    assert.equal(
        await program.execute("return location.origin"),
        "talvero://localhost",
    );
    await showFixture("rich");
    await waitFor(
        "return document.querySelector('.katex-html') !== null",
        "math",
    );
    await waitFor(
        "return document.querySelector(\"pre code span[style*='--shiki-dark']\") !== null",
        "code colours",
    );
    // The WASM engine colours the keyword as the light theme's keyword red.
    const keyword = await program.execute(
        "return [...document.querySelectorAll('pre code span span')].find((s) => s.textContent === 'const')?.getAttribute('style')",
    );
    assert.match(keyword, /--sdm-c: #D73A49/);
    assert.deepEqual(
        await program.execute(
            "return [...document.querySelectorAll('table td')].map((cell) => cell.textContent)",
        ),
        ["Team", "10", "Business", "50"],
    );
    assert.equal(
        await program.execute(
            "return document.querySelector('a[href]')?.getAttribute('href')",
        ),
        "https://example.com/case-study",
    );

    // The bar is 54 px high: the diagram's body is scrolled to its top so that it is in view.
    await showBar();
    await program.execute(
        "document.querySelector(\"[data-streamdown='mermaid-block'] .overflow-hidden\").scrollIntoView()",
    );
    await waitFor(
        "return document.querySelector(\"[data-streamdown='mermaid-block'] svg[id^='mermaid-']\") !== null",
        "the diagram",
    );
    assert.deepEqual(
        await program.execute(
            "return [...document.querySelectorAll(\"[data-streamdown='mermaid-block'] svg[id^='mermaid-'] .nodeLabel\")].map((label) => label.textContent)",
        ),
        ["Lead", "Demo", "Deal"],
    );
});

test("a hostile answer renders inert and sends nothing to the host", async () => {
    await showFixture("hostile");
    // The previous answer's formula is on the page until the view takes the new text.
    await waitFor(
        "return document.querySelector('[data-slot=markdown]')?.textContent.startsWith('Intro') && document.querySelector('.katex-html') !== null",
        "math",
    );
    const before = await program.execute("return location.href");
    await program.execute(`
    window.sentCommands = [];
    const inert = [...document.querySelectorAll('[data-harness] span, .katex-html')];
    for (const element of inert) element.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  `);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(
        await program.execute(`return {
      escaped: window.escaped ?? null,
      location: location.href,
      active: document.querySelectorAll('[data-harness] script, [data-harness] img, [data-harness] iframe, [onerror]').length,
      links: [...document.querySelectorAll('[data-harness] a[href]')].map((link) => link.getAttribute('href')),
      sent: window.sentCommands,
    }`),
        {
            escaped: null,
            location: before,
            active: 0,
            links: ["https://tracker.example/pixel.png?q=secret"],
            sent: [],
        },
    );
});

test("the program's own code colouring worker colours code on the app origin", async () => {
    // The harness's chunks come from another origin; the program starts its worker from its own.
    const worker = readdirSync(join(WEB_ROOT, "dist", "assets")).find((name) =>
        /^codeColours\.worker-.*\.js$/.test(name),
    );
    assert.ok(worker, "the build holds the code colouring worker");
    const outcome = await program.command("POST", "/execute/async", {
        script: `const [script, done] = arguments;
      const worker = new Worker(script, { type: "module" });
      worker.onmessage = (event) => (worker.terminate(), done(JSON.stringify(event.data)));
      worker.onerror = (event) => done("failed: " + event.message);
      worker.postMessage([{ code: "const seats = 10;", language: "ts" }]);`,
        args: [`/assets/${worker}`],
    });
    const [colouring] = JSON.parse(outcome);
    const keyword = colouring.result.tokens[0].find(
        (token) => token.content === "const",
    );
    // The WASM engine colours the keyword as the light theme's keyword red.
    assert.equal(keyword.htmlStyle.color, "#D73A49");
});
