// A chat from a page of the real program against a provider on loopback that sends no CORS headers: the
// request leaves through the host's HTTP plugin, so the answer streams in piece by piece, cancelling reaches
// the host's request, and a refused address keeps its failure text. The page runs the UI's own chat client
// (bundled from the source, as no module of the built UI can be imported from outside).
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, test } from "node:test";

import { bundleForPage } from "./support/bundle.mjs";
import { Program } from "./support/program.mjs";

const PIECES = ["Hello", ", ", "wörld", " 🙂", "!"];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const dataLine = (content) => `data: ${JSON.stringify({ choices: [{ delta: { content } }] })}\n\n`;

let program;
let probe;
let server;
let reply = () => {};
const requests = [];

before(async () => {
  server = createServer((incoming, response) => {
    const chunks = [];
    incoming.on("data", (chunk) => chunks.push(chunk));
    incoming.on("end", () => {
      const closed = new Promise((resolve) => response.on("close", resolve));
      requests.push({ headers: incoming.headers, body: Buffer.concat(chunks).toString(), closed });
      void reply(response);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  [program, probe] = await Promise.all([
    Program.start(),
    bundleForPage("test/browser/chatStreamProbe.ts", "chatProbe"),
  ]);
});

after(async () => {
  await program?.stop();
  server?.closeAllConnections();
  server?.close();
});

// Starts streaming one answer from the provider at `origin` into the page, a span per piece, and resolves
// with the pieces shown once the first one shows (or the answer ended without any); with `cancelAfterFirst`
// the request is cancelled as soon as the first piece shows. `finishStream` waits for the end of the answer.
function startStream(origin, { cancelAfterFirst = false } = {}) {
  return program.command("POST", "/execute/async", {
    script: `const [code, origin, cancelAfterFirst, firstShown] = arguments;
      if (!window.chatProbe) {
        const script = document.createElement("script");
        script.textContent = code;
        document.head.append(script);
      }
      const answer = document.createElement("output");
      document.body.append(answer);
      const shown = () => [...answer.children].map((span) => span.textContent);
      const controller = new AbortController();
      new MutationObserver((_, observer) => {
        observer.disconnect();
        if (cancelAfterFirst) controller.abort();
        firstShown(shown());
      }).observe(answer, { childList: true });
      const request = { ...window.chatProbe.loopbackChatRequest(origin), signal: controller.signal };
      window.chatAnswer = window.chatProbe.streamInto(answer, request).then(() => {
        firstShown(shown());
        return { pieces: shown(), error: answer.dataset.error ?? null };
      });`,
    args: [probe, origin, cancelAfterFirst],
  });
}

function finishStream() {
  return program.command("POST", "/execute/async", {
    script: "window.chatAnswer.then(arguments[0])",
    args: [],
  });
}

async function streamInPage(origin, options) {
  await startStream(origin, options);
  return finishStream();
}

test("a chat from the page streams its answer from a provider without CORS headers", async () => {
  requests.length = 0;
  let sendTheRest;
  const restAllowed = new Promise((resolve) => (sendTheRest = resolve));
  reply = async (response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.write(dataLine(PIECES[0]));
    await restAllowed;
    for (const piece of PIECES.slice(1)) response.write(dataLine(piece));
    response.end("data: [DONE]\n\n");
  };
  const origin = `http://127.0.0.1:${server.address().port}`;

  // The provider holds back everything after the first piece until the page shows it: an answer buffered
  // until its end would never show that piece.
  assert.deepEqual(await startStream(origin), [PIECES[0]]);
  sendTheRest();
  const { pieces, error } = await finishStream();

  assert.equal(error, null);
  assert.deepEqual(pieces, PIECES);
  assert.equal(requests.length, 1);
  assert.equal(requests[0].headers.authorization, "Bearer sk-test");
  assert.equal(requests[0].headers.origin, undefined);
  assert.deepEqual(JSON.parse(requests[0].body), {
    model: "m",
    messages: [{ role: "user", content: "Say hello" }],
    stream: true,
  });
});

test("cancelling mid-stream ends the answer and the host's request", async () => {
  requests.length = 0;
  reply = (response) => {
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    response.write(dataLine("one"));
  };
  const { pieces, error } = await streamInPage(`http://127.0.0.1:${server.address().port}`, {
    cancelAfterFirst: true,
  });

  assert.equal(error, null);
  assert.deepEqual(pieces, ["one"]);
  const closed = await Promise.race([requests[0].closed.then(() => true), sleep(5000).then(() => false)]);
  assert.ok(closed, "the provider's connection was still open 5 s after the cancel");
});

test("a refused address keeps its network failure text", async () => {
  // Nothing listens on port 1 of loopback.
  const { pieces, error } = await streamInPage("http://127.0.0.1:1");
  assert.equal(error, null);
  assert.equal(pieces.length, 1);
  assert.match(pieces[0], /^Network error during API request: ./);
});
