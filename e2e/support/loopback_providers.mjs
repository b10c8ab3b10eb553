// Speech-to-text and chat providers on loopback for the real program, with the user's own provider templates
// that point at them. Each notes what it received and when, so that tests and benchmarks can look at the
// requests and take the providers' own time out of their figures.
import { createServer } from "node:http";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const now = () => performance.timeOrigin + performance.now();

async function listen(handle) {
  const server = createServer((incoming, response) => {
    const chunks = [];
    incoming.on("data", (chunk) => chunks.push(chunk));
    incoming.on("end", () => void handle(incoming, Buffer.concat(chunks), response));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const close = () => {
    server.closeAllConnections();
    return new Promise((resolve) => server.close(resolve));
  };
  return { origin, close };
}

/**
 * A speech-to-text provider that takes the WAV as the request body and answers `{"text": …}` with the next
 * of `transcripts` (the last one again when they run out), after `delayMs`. `requests` holds each WAV with
 * the times it arrived and was answered (ms since the epoch).
 */
export async function startSpeechProvider({ transcripts, delayMs = 0 }) {
  const requests = [];
  const { origin, close } = await listen(async (incoming, body, response) => {
    const receivedAt = now();
    const text = transcripts[Math.min(requests.length, transcripts.length - 1)];
    const request = { headers: incoming.headers, wav: body, receivedAt, answeredAt: 0 };
    requests.push(request);
    await sleep(delayMs);
    request.answeredAt = now();
    response.writeHead(200, { "Content-Type": "application/json" });
    response.end(JSON.stringify({ text }));
  });
  const template = {
    id: "custom-stt-loopback",
    curl: `curl -X POST ${origin}/v1/transcribe -H 'Content-Type: audio/wav' --data-binary @{{AUDIO}}`,
    responseContentPath: "text",
    streaming: false,
    isCustom: true,
  };
  return { origin, template, requests, close };
}

/**
 * A chat provider that streams `answer(request)` (a list of pieces) as server-sent events, `firstPieceDelayMs`
 * before the first piece and `gapMs` between pieces. A request for which `holds(body)` is true when it arrives
 * gets no answer until `release()`. `requests` holds each request's JSON body with the times it arrived and its
 * first piece left, and whether it was held.
 */
export async function startChatProvider({ answer, firstPieceDelayMs = 0, gapMs = 0, holds = () => false }) {
  const requests = [];
  const waiting = [];
  const release = () => waiting.splice(0).forEach((resume) => resume());
  const { origin, close } = await listen(async (incoming, body, response) => {
    const json = JSON.parse(body.toString());
    const request = { body: json, receivedAt: now(), firstPieceAt: 0, held: holds(json) };
    requests.push(request);
    if (request.held) await new Promise((resume) => waiting.push(resume));
    response.writeHead(200, { "Content-Type": "text/event-stream" });
    await sleep(firstPieceDelayMs);
    for (const [index, piece] of answer(request.body).entries()) {
      if (index > 0) await sleep(gapMs);
      else request.firstPieceAt = now();
      response.write(`data: ${JSON.stringify({ choices: [{ delta: { content: piece } }] })}\n\n`);
    }
    response.end("data: [DONE]\n\n");
  });
  const template = {
    id: "loopback-chat",
    curl:
      `curl ${origin}/v1/chat/completions -d '{"model": "{{MODEL}}", "messages": [{"role": "system", "content": "{{SYSTEM_PROMPT}}"}, ` +
      `{"role": "user", "content": [{"type": "text", "text": "{{TEXT}}"}, {"type": "image_url", "image_url": {"url": "data:image/png;base64,{{IMAGE}}"}}]}]}'`,
    responseContentPath: "choices[0].message.content",
    streaming: true,
  };
  return { origin, template, requests, release, close };
}

/** A sales-format answer, `{"response": …, "signals": …}`, cut into a few pieces as a model would stream it. */
export function salesAnswerPieces(response, signals) {
  const text = JSON.stringify(signals ? { signals, response } : { response });
  const size = Math.ceil(text.length / 4);
  return Array.from({ length: Math.ceil(text.length / size) }, (_, index) =>
    text.slice(index * size, (index + 1) * size),
  );
}

/**
 * Stores the providers as the user's chosen ones (the speech provider and the voice-activity setting when
 * given) in the local storage of the program's windows (one origin, so one store); the windows read them when
 * they load.
 */
export function chooseProviders(program, { speech, chat, vadConfig }) {
  return program.execute(
    `const [speech, chat, vad] = arguments;
     if (speech) {
       localStorage.setItem("curl_custom_speech_providers", JSON.stringify([speech]));
       localStorage.setItem("curl_selected_stt_provider", JSON.stringify({ provider: speech.id, variables: {} }));
     }
     localStorage.setItem("curl_custom_ai_providers", JSON.stringify([chat]));
     localStorage.setItem("curl_selected_ai_provider", JSON.stringify({ provider: chat.id, variables: { model: "m" } }));
     if (vad) localStorage.setItem("vad_config", JSON.stringify(vad));`,
    [speech ?? null, chat, vadConfig ?? null],
  );
}
