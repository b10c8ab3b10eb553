// Web pages come from a loopback site that sends no CORS headers, through the host's HTTP plugin, played by
// the fake host.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import {
  buildKnowledgeSection,
  fetchUrlText,
  KNOWLEDGE_BODY_BYTE_LIMIT,
  KNOWLEDGE_URL_TIMEOUT_MS,
} from "@/ai/context/knowledgeFetcher";
import type { KnowledgeSource } from "@/data/knowledgeSourceStore";
import { recordConsole } from "@test/consoleLog";
import type { CommandArgs } from "@test/fakeHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { answerHttpPlugin, type HttpPluginLog } from "@test/hostHttpPlugin";
import { LoopbackProvider } from "@test/loopbackProvider";

const host = fakeHostPerTest();
const logged = recordConsole();

let site: LoopbackProvider;
let plugin: HttpPluginLog;
beforeAll(async () => {
  site = await LoopbackProvider.start();
});
afterAll(() => site.close());
beforeEach(() => {
  site.requests.length = 0;
  site.closed.length = 0;
  plugin = answerHttpPlugin(host());
  vi.stubGlobal("fetch", () => Promise.reject(new Error("the page's own fetch was used")));
});
afterEach(() => vi.unstubAllGlobals());

/** Serves each path with its content type and body; other paths answer 404. */
function serve(pages: Record<string, [type: string, body: string]>): void {
  site.reply((request, response) => {
    const page = pages[request.target];
    if (!page) return response.writeHead(404, "Not Found").end("missing");
    response.writeHead(200, { "Content-Type": page[0] }).end(page[1]);
  });
}

/** Knowledge files as the file-access plugin would read them; other paths are refused as out of scope. */
function files(contents: Record<string, string>): void {
  host().answer("plugin:fs|read_text_file", ({ path }: CommandArgs) => {
    const content = contents[String(path)];
    if (content === undefined) throw new Error(`forbidden path: ${String(path)}`);
    return content;
  });
}

function source(title: string, source_type: "url" | "file", source_value: string): KnowledgeSource {
  const rest = { description: "", is_active: true, created_at: 0, updated_at: 0 };
  return { id: `rag_${title}`, title, source_type, source_value, ...rest };
}

describe("buildKnowledgeSection", () => {
  it("reads web pages and local files at once, each as a block in source order", async () => {
    serve({
      "/pricing": [
        "text/html; charset=utf-8",
        "<html><head><style>h1{}</style><script>track()</script></head>" +
          "<body><h1>Plans</h1><p>Pro: $49&nbsp;/&nbsp;month</p></body></html>",
      ],
      "/faq.json": ["application/json", '  {"q": "<b>SSO?</b>"}\n'],
    });
    files({ "/data/documents/security.md": "\n  Data is encrypted at rest.  \n" });

    const section = await buildKnowledgeSection([
      source("Pricing", "url", `${site.origin}/pricing`),
      source("Security", "file", "/data/documents/security.md"),
      source("FAQ", "url", `${site.origin}/faq.json`),
    ]);

    expect(section).toBe(
      "## Retrieved Knowledge\n\n" +
        `## Knowledge Source: Pricing\n(${site.origin}/pricing)\n\nPlans Pro: $49 / month\n\n` +
        "## Knowledge Source: Security\n(local file)\n\nData is encrypted at rest.\n\n" +
        `## Knowledge Source: FAQ\n(${site.origin}/faq.json)\n\n{"q": "<b>SSO?</b>"}\n`,
    );
    expect(
      site.requests.map(({ method, headers }) => [method, headers["user-agent"], headers.accept]),
    ).toEqual([
      ["GET", "Mozilla/5.0 (compatible; Talvero/1.0)", "text/html,text/plain,application/json"],
      ["GET", "Mozilla/5.0 (compatible; Talvero/1.0)", "text/html,text/plain,application/json"],
    ]);
    expect(host().callsOf("plugin:fs|read_text_file")[0]?.args).toEqual({
      path: "/data/documents/security.md",
    });
  });

  it.each([
    ["3,000 characters whole", "x".repeat(3000), "x".repeat(3000)],
    ["5,000 characters as their first 3,000", "x".repeat(5000), `${"x".repeat(3000)}\n[Content truncated]`],
    [
      "a pair across the cut without its first half",
      `${"x".repeat(2999)}😀 more`,
      `${"x".repeat(2999)}\n[Content truncated]`,
    ],
  ])("keeps %s, of a file and of a web page alike", async (_case, content, kept) => {
    files({ "/doc.txt": content });
    serve({ "/doc": ["text/plain", content] });
    await expect(
      buildKnowledgeSection([source("Doc", "file", "/doc.txt"), source("Page", "url", `${site.origin}/doc`)]),
    ).resolves.toBe(
      `## Retrieved Knowledge\n\n## Knowledge Source: Doc\n(local file)\n\n${kept}\n\n` +
        `## Knowledge Source: Page\n(${site.origin}/doc)\n\n${kept}\n`,
    );
  });

  it("leaves out a source that fails or gives no text, and logs the failures by title", async () => {
    serve({ "/blank": ["text/html", "<script>only()</script>  "] });
    files({ "/empty.txt": "  \n" });

    const section = await buildKnowledgeSection([
      source("Gone", "url", `${site.origin}/gone`),
      source("Blank", "url", `${site.origin}/blank`),
      source("Elsewhere", "file", "/home/user/secret.txt"),
      source("Empty", "file", "/empty.txt"),
    ]);

    expect(section).toBe("");
    // The sources are read at once, so their failures are logged in the order they come back.
    expect(logged("error").sort()).toEqual([
      'Failed to fetch RAG source "Elsewhere":',
      'Failed to fetch RAG source "Gone":',
    ]);
  });

  it("gives no section for no sources", async () => {
    await expect(buildKnowledgeSection([])).resolves.toBe("");
  });
});

describe("fetchUrlText", () => {
  afterEach(() => vi.useRealTimers());

  it("fails with the status of a reply outside 200 to 299, and drops its body unread", async () => {
    site.reply((_, response) => response.writeHead(403, "Forbidden").end("x".repeat(300 * 1024)));
    await expect(fetchUrlText(`${site.origin}/private`)).rejects.toThrow("HTTP 403: Forbidden");
    expect(host().callsOf("plugin:http|fetch_cancel_body")).toHaveLength(1);
  });

  it("reads no more of a body than its bound, leaves out a character the cut splits, and ends the request", async () => {
    const kept = "a".repeat(KNOWLEDGE_BODY_BYTE_LIMIT - 1);
    serve({ "/huge": ["text/plain; charset=utf-8", `${kept}é${"b".repeat(1024 * 1024)}`] });

    const text = await fetchUrlText(`${site.origin}/huge`);

    expect(text.length).toBe(kept.length);
    expect(text === kept).toBe(true);
    expect(host().callsOf("plugin:http|fetch_cancel_body")).toHaveLength(1);
  });

  it("gives up a page that has not answered after 8 seconds", async () => {
    let arrived = () => {};
    const arrival = new Promise<void>((resolve) => (arrived = resolve));
    site.reply(() => arrived());
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    let settled = false;
    const text = fetchUrlText(`${site.origin}/slow`);
    text.then(
      () => (settled = true),
      () => (settled = true),
    );
    await arrival;

    await vi.advanceTimersByTimeAsync(KNOWLEDGE_URL_TIMEOUT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(text).rejects.toThrow("No answer within 8000 ms");
    expect(plugin.cancelled).toHaveLength(1);
    await site.closed[0];
  });
});
