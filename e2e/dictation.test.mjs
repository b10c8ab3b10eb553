// Dictation on the Sales Companion page of the real program: a PulseAudio source fed with espeak-ng speech is
// the microphone, which the host records (the page has no Web Audio of its own); the recording reaches a loopback speech-to-text provider as WAV, the text it answers goes to a
// loopback chat provider as the question, and the answer is shown and saved.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { eventually } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";

const QUESTION = "How should I follow up after the demo?";
const ANSWER = "Send a short recap within a day.";

/** The first file part of a multipart body, as bytes. */
function filePart(body, contentType) {
    const boundary = Buffer.from(
        `--${/boundary=([^;]+)/.exec(contentType)[1]}`,
    );
    const start = body.indexOf(boundary);
    const headersEnd = body.indexOf("\r\n\r\n", start) + 4;
    const end = body.indexOf(boundary, headersEnd) - 2;
    return {
        headers: body.subarray(start, headersEnd).toString(),
        bytes: body.subarray(headersEnd, end),
    };
}

/** The root mean square of a 16-bit PCM WAV's samples, from 0 (silence) to 1. */
function wavLevel(wav) {
    assert.equal(wav.subarray(0, 4).toString(), "RIFF");
    assert.equal(wav.subarray(8, 12).toString(), "WAVE");
    const data = wav.indexOf("data") + 8;
    let sum = 0;
    const count = Math.floor((wav.length - data) / 2);
    for (let i = 0; i < count; i++)
        sum += (wav.readInt16LE(data + i * 2) / 32768) ** 2;
    return {
        rms: Math.sqrt(sum / Math.max(count, 1)),
        seconds: count / wav.readUInt32LE(24),
    };
}

/** A speech-to-text and a chat provider on loopback, answering the page's cross-origin requests. */
function startProviders() {
    const received = { audio: [], chat: [] };
    const server = createServer((request, response) => {
        response.setHeader("Access-Control-Allow-Origin", "*");
        response.setHeader("Access-Control-Allow-Headers", "*");
        if (request.method === "OPTIONS") return response.end();
        const chunks = [];
        request.on("data", (chunk) => chunks.push(chunk));
        request.on("end", () => {
            const body = Buffer.concat(chunks);
            response.setHeader("Content-Type", "application/json");
            if (request.url === "/stt") {
                const part = filePart(body, request.headers["content-type"]);
                received.audio.push({ ...part, level: wavLevel(part.bytes) });
                response.end(JSON.stringify({ text: QUESTION }));
            } else {
                received.chat.push(JSON.parse(body.toString()));
                response.end(JSON.stringify({ answer: ANSWER }));
            }
        });
    });
    return new Promise((resolve) =>
        server.listen(0, "127.0.0.1", () =>
            resolve({ server, received, port: server.address().port }),
        ),
    );
}

let program;
let providers;
let speechDir;
const modules = [];

function pactl(...args) {
    return execFileSync("pactl", args, { encoding: "utf8" }).trim();
}

before(async () => {
    // A real (non-monitor) source as the default microphone, fed through a null sink that nothing else plays to.
    modules.push(
        pactl(
            "load-module",
            "module-null-sink",
            "sink_name=mic_feed",
            "rate=48000",
        ),
    );
    modules.push(
        pactl(
            "load-module",
            "module-remap-source",
            "master=mic_feed.monitor",
            "source_name=test_mic",
            "source_properties=device.description=Test-Microphone",
        ),
    );
    pactl("set-default-source", "test_mic");
    speechDir = mkdtempSync(join(tmpdir(), "talvero-dictation-"));
    execFileSync("espeak-ng", [
        "-w",
        join(speechDir, "question.wav"),
        QUESTION,
    ]);

    providers = await startProviders();
    program = await Program.start();
    await eventually("the dashboard window", () =>
        program.switchTo("dashboard"),
    );
    const base = `http://127.0.0.1:${providers.port}`;
    await program.execute(
        `const [base] = arguments;
     localStorage.setItem("curl_custom_ai_providers", JSON.stringify([{ id: "custom-ai-e2e", streaming: false,
       responseContentPath: "answer",
       curl: "curl -X POST " + base + "/chat -H 'Content-Type: application/json' -d '{\\"messages\\": [{\\"role\\": \\"user\\", \\"content\\": \\"{{TEXT}}\\"}]}'" }]));
     localStorage.setItem("curl_custom_speech_providers", JSON.stringify([{ id: "custom-stt-e2e", streaming: false,
       responseContentPath: "text", curl: "curl -X POST " + base + "/stt -F file=@audio.wav -F model=e2e" }]));
     localStorage.setItem("curl_selected_ai_provider", JSON.stringify({ provider: "custom-ai-e2e", variables: {} }));
     localStorage.setItem("curl_selected_stt_provider", JSON.stringify({ provider: "custom-stt-e2e", variables: {} }));
     location.href = "/ai-employee";`,
        [base],
    );
});

after(async () => {
    await program?.stop();
    providers?.server.close();
    for (const module of modules.reverse()) pactl("unload-module", module);
    if (speechDir) rmSync(speechDir, { recursive: true, force: true });
});

/** Clicks the first element that matches and holds the text (or title). */
function clickByText(selector, text) {
    return program.execute(
        `const [selector, text] = arguments;
     const found = [...document.querySelectorAll(selector)].find(
       (element) => element.textContent.includes(text) || element.title === text);
     if (!found || found.disabled) return false;
     found.click();
     return true;`,
        [selector, text],
    );
}

test("a dictated question reaches the speech provider as speech, and its answer is shown and saved", async () => {
    await eventually("the Sales Companion page", () =>
        program.execute(
            `return !!document.querySelector("[data-slot=page-layout]")`,
        ),
    );
    // A press in the moment the page first shows can come to nothing (a few times in over a hundred runs the
    // button stayed as it was: no recorder, no note, no error): the test presses again, as a user would, until
    // the recorder shows.
    const recorderShown = () =>
        program.execute(
            `return !!document.querySelector('[data-slot="voice-recorder"]')`,
        );
    await eventually(
        "the recorder",
        async () =>
            (await recorderShown()) ||
            ((await clickByText("button", "Voice input")) && recorderShown()),
    );
    await eventually("the recording", () =>
        program.execute(`return !!document.querySelector('[data-slot="voice-recorder"]') &&
      !document.body.innerText.includes("Initializing...")`),
    );

    // The monitor of an idle null sink may hold back its first second or two: speak until the recording has it.
    const speech = join(speechDir, "question.wav");
    const playing = spawn("sh", [
        "-c",
        'for i in 1 2 3; do paplay --device=mic_feed "$0"; done',
        speech,
    ]);
    const played = new Promise((resolve) => playing.once("exit", resolve));
    // The visualizer draws the host's levels: the speech raises bars well above the grey of silence.
    await eventually(
        "the speech in the visualizer",
        () =>
            program.execute(`const canvas = document.querySelector('[data-slot="voice-recorder"] canvas');
      if (!canvas || !canvas.width) return false;
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] > 180) return true;
      return false;`),
        20000,
    );
    assert.equal(
        await program.execute(
            `return typeof AudioContext + "," + typeof navigator.mediaDevices?.getUserMedia`,
        ),
        "undefined,undefined",
    );
    await played;

    assert.ok(await clickByText("button", "Send to AI"));
    const [audio] = await eventually(
        "the recording at the speech provider",
        () =>
            providers.received.audio.length > 0
                ? providers.received.audio
                : null,
    );
    assert.match(audio.headers, /filename="audio\.wav"/);
    assert.match(audio.headers, /Content-Type: audio\/wav/i);
    assert.ok(audio.level.seconds > 1, `recorded ${audio.level.seconds} s`);
    assert.ok(audio.level.rms > 0.01, `speech level ${audio.level.rms}`);

    const [chat] = await eventually("the question at the chat provider", () =>
        providers.received.chat.length > 0 ? providers.received.chat : null,
    );
    assert.equal(chat.messages.at(-1).content, QUESTION);
    await eventually("the answer on the page", () =>
        program.execute(
            `return document.querySelector('[data-slot="session-messages"]')?.innerText.includes(arguments[0])`,
            [ANSWER],
        ),
    );

    const database = join(
        program.home,
        "config",
        "com.brennic.Talvero",
        "Talvero.db",
    );
    const saved = await eventually("the saved turn", () => {
        const rows = execFileSync(
            "sqlite3",
            [
                "-cmd",
                ".timeout 10000",
                database,
                "SELECT role, content FROM messages WHERE conversation_id = 'ai_employee' ORDER BY timestamp",
            ],
            { encoding: "utf8" },
        ).trim();
        return rows.split("\n").length === 2 ? rows : null;
    });
    assert.equal(saved, `user|${QUESTION}\nassistant|${ANSWER}`);
});
