// @vitest-environment node
// The chat client's own cost per streamed piece: a 10,000-piece answer from memory, so that neither network
// nor provider is measured, read through the whole provider road (decode, split lines, parse, pick, yield).
import { afterAll, bench, describe, vi } from "vitest";

import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";

const PIECES = 10_000;
// Providers flush a few events per network read; 4 KiB reads cut lines and characters at random places.
const READ_SIZE = 4096;

const template: ProviderTemplate = {
  id: "memory",
  curl: `curl https://provider.invalid/v1/chat -H "Authorization: Bearer {{API_KEY}}" -d '{"model": "{{MODEL}}", "messages": [{"role": "user", "content": "{{TEXT}}"}]}'`,
  responseContentPath: "choices[0].message.content",
  streaming: true,
};

const answer = new TextEncoder().encode(
  Array.from(
    { length: PIECES },
    (_, index) =>
      `data: ${JSON.stringify({ id: "chatcmpl-1", object: "chat.completion.chunk", choices: [{ index: 0, delta: { content: `wört ${index} ` } }] })}\n\n`,
  ).join("") + "data: [DONE]\n\n",
);

function replay(): Response {
  let offset = 0;
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      if (offset >= answer.length) return controller.close();
      controller.enqueue(answer.subarray(offset, (offset += READ_SIZE)));
    },
  });
  return new Response(body, { headers: { "Content-Type": "text/event-stream" } });
}

// The host's HTTP plugin is the seam: the answer comes from memory in its place.
vi.mock("@/platform/http", async (original) => ({
  ...(await original<typeof import("@/platform/http")>()),
  fetch: () => Promise.resolve(replay()),
}));

const perPiece: number[] = [];

describe("provider stream", () => {
  bench(
    `${PIECES.toLocaleString("en")}-piece answer, parse and yield`,
    async () => {
      const started = performance.now();
      let pieces = 0;
      for await (const piece of fetchAIResponse({
        provider: template,
        selectedProvider: { provider: "memory", variables: { api_key: "k", model: "m" } },
        userMessage: "Hi",
      })) {
        if (piece) pieces++;
      }
      if (pieces !== PIECES) throw new Error(`read ${pieces} pieces`);
      perPiece.push((performance.now() - started) / PIECES);
    },
    { time: 3000 },
  );
});

afterAll(() => {
  const sorted = perPiece.sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? NaN;
  console.log(
    `chat client, provider road: ${(median * 1000).toFixed(2)} µs per streamed piece (median of ${sorted.length} answers of ${PIECES} pieces)`,
  );
});
