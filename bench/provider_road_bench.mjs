// Whole-program figures of the provider road: a loopback provider streams server-sent events to a page of the
// real program, read through the host's HTTP plugin (the chat client's road) and, for comparison, through the
// web view's own fetch (the provider sends CORS headers here so that this road can read it at all).
// - burst: the provider writes every piece at once; pieces per second and time per piece, per road;
// - paced: one piece every few milliseconds, each carrying its send time; the time each piece spends on its
//   way, per road, and what the plugin road adds to it (the target: under 1 ms per piece). The two processes'
//   clocks may stand a fraction of a millisecond apart, so a single road's figure is only roughly right; the
//   difference between the roads, read by the same page from the same server, is not affected;
// - the chat client: a whole streamed chat answer through fetchAIResponse on the plugin road.
// Run under scripts/test-env after `make build` (or `make bench`); TALVERO_PROGRAM names another binary.
import { createServer } from "node:http";

import { bundleForPage } from "../e2e/support/bundle.mjs";
import { Program } from "../e2e/support/program.mjs";

const BURST_PIECES = 2000;
const BURST_ROUNDS = 5;
const PACED_PIECES = 200;
const PACED_GAP_MS = 5;
const PACED_ROUNDS = 3;
const TARGET_ADDED_MS = 1;

const CORS = { "Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "*" };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const now = () => performance.timeOrigin + performance.now();

function line(target, index) {
  if (target.startsWith("/v1/chat")) {
    return `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content: `wört ${index} ` } }] })}\n\n`;
  }
  return `data: ${JSON.stringify({ sentAt: now(), index })}\n\n`;
}

const server = createServer((request, response) => {
  if (request.method === "OPTIONS") return response.writeHead(204, CORS).end();
  request.resume();
  request.on("end", async () => {
    const paced = request.url.startsWith("/paced");
    const pieces = paced ? PACED_PIECES : BURST_PIECES;
    response.writeHead(200, { ...CORS, "Content-Type": "text/event-stream" });
    for (let index = 0; index < pieces; index++) {
      response.write(line(request.url, index));
      if (paced) await sleep(PACED_GAP_MS);
    }
    response.end("data: [DONE]\n\n");
  });
});

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * fraction))];
}

async function main() {
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const [program, probe] = await Promise.all([
    Program.start({ binary: process.env.TALVERO_PROGRAM }),
    bundleForPage("bench/providerRoadProbe.ts", "roadProbe"),
  ]);
  const inPage = (call, args) =>
    program.command("POST", "/execute/async", {
      script: `const [code, args, done] = arguments;
        if (!window.roadProbe) {
          const script = document.createElement("script");
          script.textContent = code;
          document.head.append(script);
        }
        window.roadProbe.${call}(...args).then(done, (failure) => done({ failure: String(failure) }));`,
      args: [probe, args],
    });
  const checked = (reading) => {
    if (reading.failure) throw new Error(reading.failure);
    return reading;
  };

  try {
    const burst = { plugin: [], webview: [] };
    const delays = { plugin: [], webview: [] };
    for (let round = 0; round < BURST_ROUNDS; round++) {
      for (const road of ["plugin", "webview"]) {
        const { arrivals } = checked(await inPage("readStream", [road, `${origin}/burst`]));
        if (arrivals.length !== BURST_PIECES) throw new Error(`${road}: ${arrivals.length} pieces`);
        burst[road].push(arrivals.at(-1) / BURST_PIECES);
      }
    }
    for (let round = 0; round < PACED_ROUNDS; round++) {
      for (const road of ["plugin", "webview"]) {
        delays[road].push(...checked(await inPage("readStream", [road, `${origin}/paced`])).delays);
      }
    }
    const chat = [];
    for (let round = 0; round < BURST_ROUNDS; round++) {
      const arrivals = checked(await inPage("readChat", [origin]));
      if (arrivals.length !== BURST_PIECES) throw new Error(`chat: ${arrivals.length} pieces`);
      chat.push(arrivals.at(-1) / BURST_PIECES);
    }

    const perPiece = (road) => median(burst[road]);
    for (const road of ["plugin", "webview"]) {
      console.log(
        `${road.padEnd(7)} burst of ${BURST_PIECES}: ${Math.round(1000 / perPiece(road))} pieces/s, ` +
          `${(perPiece(road) * 1000).toFixed(1)} µs per piece (median of ${BURST_ROUNDS})`,
      );
    }
    console.log(
      `chat client (fetchAIResponse, plugin road) burst of ${BURST_PIECES}: ${Math.round(1000 / median(chat))} ` +
        `pieces/s, ${(median(chat) * 1000).toFixed(1)} µs per piece`,
    );
    for (const road of ["plugin", "webview"]) {
      console.log(
        `${road.padEnd(7)} paced every ${PACED_GAP_MS} ms: time on the way per piece median ` +
          `${median(delays[road]).toFixed(3)} ms, p95 ${percentile(delays[road], 0.95).toFixed(3)} ms ` +
          `(${delays[road].length} pieces)`,
      );
    }
    const added = median(delays.plugin) - median(delays.webview);
    const verdict = added < TARGET_ADDED_MS ? "within" : "OVER";
    console.log(
      `plugin road adds ${added.toFixed(3)} ms per piece (median), ${verdict} the ${TARGET_ADDED_MS} ms target`,
    );
    process.exitCode = added < TARGET_ADDED_MS ? 0 : 1;
  } finally {
    await program.stop();
    server.closeAllConnections();
    server.close();
  }
}

await main();
