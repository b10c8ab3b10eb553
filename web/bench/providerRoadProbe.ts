// Bundled on its own and put into a page of the real program by bench/provider_road_bench.mjs: reads one
// streamed answer through the host's HTTP plugin or through the web view's own fetch and notes when each
// piece arrived.
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { serverSentData } from "@/ai/chat/serverSentData";
import { fetch as hostFetch } from "@/platform/http";
import { loopbackChatRequest } from "../test/browser/chatStreamProbe";

export type Road = "plugin" | "webview";

export interface Reading {
  /** Milliseconds from the request's start to the arrival of each piece. */
  arrivals: number[];
  /** Milliseconds each piece spent on its way: its arrival less the send time the server wrote into it. */
  delays: number[];
}

const now = () => performance.timeOrigin + performance.now();

/** The data lines of a stream read through one road; each carries {"sentAt": epoch milliseconds}. */
export async function readStream(road: Road, url: string): Promise<Reading> {
  const send = road === "plugin" ? hostFetch : globalThis.fetch.bind(globalThis);
  const started = performance.now();
  const response = await send(url, { method: "POST", body: "{}" });
  if (!response.body) throw new Error(`no body: ${response.status}`);
  const reading: Reading = { arrivals: [], delays: [] };
  for await (const data of serverSentData(response.body)) {
    reading.arrivals.push(performance.now() - started);
    reading.delays.push(now() - (JSON.parse(data) as { sentAt: number }).sentAt);
  }
  return reading;
}

/** The arrival of each piece of a whole chat answer from the provider at `origin`, on the client's own road. */
export async function readChat(origin: string): Promise<number[]> {
  const started = performance.now();
  const arrivals: number[] = [];
  for await (const piece of fetchAIResponse(loopbackChatRequest(origin))) {
    if (piece.startsWith("Network error") || piece.startsWith("API request failed")) throw new Error(piece);
    arrivals.push(performance.now() - started);
  }
  return arrivals;
}
