// Sound for the program's system-audio capture inside scripts/test-env: speech from espeak-ng played into the
// "test_speakers" null sink, whose monitor the program records.
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);
const SINK = "test_speakers";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const now = () => performance.timeOrigin + performance.now();

/** The WAV file espeak-ng makes of `text`. */
export async function speechWav(text) {
  const { stdout } = await run("espeak-ng", ["--stdout", "-s", "170", text], {
    encoding: "buffer",
    maxBuffer: 64 << 20,
  });
  return stdout;
}

/**
 * Keeps the sink running with a stream of silence: an idle null sink is suspended, and its monitor then
 * delivers the first sound late. Returns the stop function.
 */
export function keepSinkAwake() {
  const silence = spawn("pacat", ["--playback", `--device=${SINK}`, "--raw", "--latency-msec=20"], {
    stdio: ["pipe", "ignore", "ignore"],
  });
  const chunk = Buffer.alloc(48000 * 2 * 2 * 0.05);
  const feed = setInterval(() => silence.stdin.write(chunk), 50);
  silence.stdin.on("error", () => {});
  return () => {
    clearInterval(feed);
    silence.kill();
  };
}

/** Resolves once some program records the sink's monitor. */
export async function waitForCapture(timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const { stdout } = await run("pactl", ["list", "short", "source-outputs"]);
    const { stdout: sources } = await run("pactl", ["list", "short", "sources"]);
    const monitor = sources.split("\n").find((line) => line.split("\t")[1] === `${SINK}.monitor`);
    const index = monitor?.split("\t")[0];
    if (index && stdout.split("\n").some((line) => line.split("\t")[1] === index)) return;
    if (Date.now() > deadline) throw new Error(`nothing recorded ${SINK}.monitor within ${timeoutMs} ms`);
    await sleep(100);
  }
}

/** The sound server's record streams (source outputs) that the process `pid` holds. */
export async function recordStreamsOf(pid) {
  const { stdout } = await run("pactl", ["list", "source-outputs"]);
  return stdout
    .split(/^(?=Source Output #)/m)
    .filter((block) => block.includes(`application.process.id = "${pid}"`))
    .map((block) => block.split("\n")[0].trim());
}

/** Plays a WAV file into the sink; resolves when it has been played. */
export async function play(wav) {
  const player = spawn(
    "pacat",
    ["--playback", `--device=${SINK}`, "--file-format=wav", "--latency-msec=20"],
    {
      stdio: ["pipe", "ignore", "pipe"],
    },
  );
  const errors = [];
  player.stderr.on("data", (chunk) => errors.push(String(chunk)));
  player.stdin.end(wav);
  const code = await new Promise((resolve) => player.once("exit", resolve));
  if (code !== 0) throw new Error(`pacat failed (${code}): ${errors.join("")}`);
}

/**
 * Records the sink's monitor, as the program does, and notes when sound above `floor` was last heard (ms
 * since the epoch): the end of the speech as it reached the sink, free of the player's start-up time.
 */
export function listenToSink(floor = 500) {
  const recorder = spawn("parec", [`--device=${SINK}.monitor`, "--raw", "--latency-msec=10"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const heard = { lastSoundAt: 0 };
  recorder.stdout.on("data", (chunk) => {
    for (let at = 0; at + 1 < chunk.length; at += 2) {
      if (Math.abs(chunk.readInt16LE(at)) > floor) {
        heard.lastSoundAt = now();
        return;
      }
    }
  });
  return { heard, stop: () => recorder.kill() };
}

/** Reads a WAV file's format: sample rate, channels and bits per sample. */
export function wavFormat(wav) {
  return { rate: wav.readUInt32LE(24), channels: wav.readUInt16LE(22), bits: wav.readUInt16LE(34) };
}
