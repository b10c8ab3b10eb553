// Whole-program memory, as proportional set size (PSS, from /proc/PID/smaps_rollup) summed over the program's
// process and the WebKit processes it starts:
// - idle, the overlay hidden and the dashboard shown, as the program starts;
// - both windows shown, the overlay brought up with its shortcut;
// - after a run of questions typed into the overlay, each answered by a loopback provider whose answer
//   streams in and is rendered, then closed with Escape;
// and, in the same run, the same built web UI (web/dist) in two app windows of one Chromium, with the ratio;
// with the GStreamer libraries the web processes have mapped (the pages use no media: none should be);
// and the files each window fetches before its first content (read in the Chromium peer, which runs the same
// build), with their size, so that a heavy part (Markdown math, diagrams, highlighter, charts) pulled into a
// first load shows.
// The first two are read from the program started as a user starts it: an automation session costs the web
// process memory of its own (about 20 MiB), so only the run of answers, which must be typed and read back,
// is driven through one, and it is set against that run's own idle figure.
// PSS shares each library page among the processes that map it, so the file-backed part of a figure falls a
// little when other programs using the same libraries run at the same time; the anonymous part (also printed)
// does not.
// Run under scripts/test-env after `make build` (or `make bench`); TALVERO_PROGRAM names another binary.
import { execFile, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { gzipSync } from "node:zlib";

import { startChatProvider } from "../e2e/support/loopback_providers.mjs";
import { eventually, sleep } from "../e2e/support/eventually.mjs";
import { listProcesses, processTree } from "../e2e/support/processes.mjs";
import { Program } from "../e2e/support/program.mjs";
import { findWindow, windowInfo } from "../e2e/support/x11.mjs";
import { serveAppPeer } from "./support/app_peer_server.mjs";

const binary = process.env.TALVERO_PROGRAM ?? "build/talvero";
const DIST = new URL("../web/dist/", import.meta.url).pathname;
// The chunks of the parts that must wait until first shown.
const HEAVY = /katex|mermaid|cytoscape|shiki|wasm|MarkdownView|UsagePage|recharts|d3-/i;
const ANSWERS = Number(process.env.MEMORY_BENCH_ANSWERS ?? 200);
const SETTLE_MS = 5000;
// Where the run of answers is read on the way, without waiting for the processes to settle.
const CHECKPOINTS = [1, 10, 50, 100, 150];
const SAMPLES = 3;
const CHROMIUM = "/usr/bin/chromium";
const GOAL_IDLE_MIB = 200;
const GOAL_RATIO = 0.6;
const GOAL_GROWTH = 1.2;
const INPUT = 'input[placeholder^="I am your sales coach"]';
const ESCAPE = "\uE00C";
const ENTER = "\uE007";
const OVERLAY_TITLE = "Talvo AI - AI Assistant";
const DASHBOARD_TITLE = "Talvo AI - Dashboard";
// What the program says as each window's page starts and sends its shortcuts.
const PAGE_STARTED = "Updating shortcuts with ";

const mib = (kib) => kib / 1024;

/** The kernel's short process names, by the role each plays. */
function role(name) {
    if (name.startsWith("WebKitWebProces")) return "web";
    if (name.startsWith("WebKitNetworkPr")) return "network";
    return name;
}

function rollup(pid) {
    const figures = { pss: 0, anon: 0 };
    try {
        for (const line of readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").split("\n")) {
            const [key, value] = line.split(/:\s+/);
            if (key === "Pss") figures.pss = Number.parseInt(value, 10);
            if (key === "Pss_Anon") figures.anon = Number.parseInt(value, 10);
        }
    } catch {
        // Gone while being read.
    }
    return figures;
}

/** The GStreamer libraries (WebKit's media stack) that a process has mapped. */
function mediaLibraries(pid) {
    try {
        const paths = readFileSync(`/proc/${pid}/maps`, "utf8")
            .split("\n")
            .map((line) => line.split(/\s+/)[5])
            .filter((path) => path && /\/(libgst|gstreamer-1\.0\/)/.test(path));
        return new Set(paths);
    } catch {
        return new Set();
    }
}

/**
 * The web processes on the machine that are not this tree's: each maps the same WebKit, JavaScriptCore and
 * Mesa pages, so the more of them run, the lower this tree's PSS, with no change to its anonymous memory.
 */
function otherWebProcesses(root) {
    const processes = listProcesses();
    const ours = new Set(processTree(root, processes).map(({ pid }) => pid));
    return processes.filter(({ pid, name }) => role(name) === "web" && !ours.has(pid)).length;
}

/** One reading of the tree: total PSS and anonymous PSS in KiB, and PSS by role. */
function readTree(root) {
    const reading = { pss: 0, anon: 0, roles: {}, processes: 0, others: otherWebProcesses(root), media: 0 };
    for (const { pid, name } of processTree(root)) {
        if (role(name) === "web") reading.media += mediaLibraries(pid).size;
        const { pss, anon } = rollup(pid);
        reading.pss += pss;
        reading.anon += anon;
        reading.roles[role(name)] = (reading.roles[role(name)] ?? 0) + pss;
        reading.processes += 1;
    }
    return reading;
}

/** The median of a few readings a second apart, once the processes have had time to settle. */
async function measure(root) {
    await sleep(SETTLE_MS);
    const readings = [];
    for (let sample = 0; sample < SAMPLES; sample++) {
        if (sample > 0) await sleep(1000);
        readings.push(readTree(root));
    }
    return readings.sort((a, b) => a.pss - b.pss)[Math.floor(readings.length / 2)];
}

function describe(label, reading) {
    const roles = Object.entries(reading.roles)
        .sort((a, b) => b[1] - a[1])
        .map(([name, kib]) => `${name} ${mib(kib).toFixed(1)}`)
        .join(", ");
    console.log(
        `  ${label.padEnd(34)} ${mib(reading.pss).toFixed(1).padStart(6)} MiB PSS ` +
            `(anonymous ${mib(reading.anon).toFixed(1)}; ${roles}; ${reading.processes} processes; ` +
            `${reading.others} other WebKit web processes running; ` +
            `${reading.media} GStreamer libraries mapped in the web processes)`,
    );
}

const verdict = (met) => (met ? "met" : "MISSED");

const mapped = async (title) => {
    const window = await findWindow(title);
    return window !== null && (await windowInfo(window)).mapped;
};

/** The program as a user runs it: idle as it starts, then with the overlay brought up by its shortcut. */
async function measurePlainProgram() {
    const program = await Program.start({ binary, automation: false });
    const root = program.app.pid;
    const figures = {};
    try {
        const started = () => program.lines("stderr").filter((line) => line.startsWith(PAGE_STARTED)).length;
        await eventually("both pages started", () => started() >= 2, 30000);
        await eventually("the dashboard on screen", () => mapped(DASHBOARD_TITLE));
        figures.idle = await measure(root);

        // A press that meets the pages registering the shortcuts is pressed again.
        await eventually(
            "the overlay on screen",
            async () => {
                await promisify(execFile)("xdotool", ["key", "ctrl+backslash"]);
                await sleep(500);
                return mapped(OVERLAY_TITLE);
            },
            20000,
        );
        figures.both = await measure(root);
    } finally {
        await program.stop();
    }
    return figures;
}

/** Through an automation session: the run of answers, from the idle figure of the same run. */
async function measureAnswers() {
    const provider = await startChatProvider({
        // Each question's answer, and a memory extraction after it that finds nothing worth keeping.
        answer: (body) =>
            JSON.stringify(body).includes("Extract")
                ? ["[]"]
                : ["You could ask ", "which tools they ", "compare us with, ", "and what the **budget** is."],
    });
    const program = await Program.start({ binary });
    const root = program.app.pid;
    const figures = {};
    try {
        await program.switchTo("dashboard");
        await program.find("[data-slot=page-layout]");
        await program.switchTo("main");
        await program.execute(
            `localStorage.setItem("curl_custom_ai_providers", JSON.stringify([arguments[0]]));
       localStorage.setItem("curl_selected_ai_provider", JSON.stringify({ provider: arguments[0].id, variables: { model: "m" } }));`,
            [provider.template],
        );
        await program.reload(INPUT);
        figures.idle = await measure(root);

        await program.invoke("open_overlay");
        await program.find(INPUT);

        const input = () => program.find(INPUT);
        const shownAnswers = () =>
            program.execute(`return document.getElementById("popover-content") !== null`);
        figures.along = [];
        for (let answer = 1; answer <= ANSWERS; answer++) {
            await program.command("POST", `/element/${await input()}/value`, {
                text: `Question ${answer}: what should I ask next?${ENTER}`,
            });
            await eventually(`answer ${answer} shown`, () =>
                program.execute(
                    `return document.getElementById("popover-content")?.textContent.includes("budget is.") ?? false`,
                ),
            );
            await program.command("POST", `/element/${await input()}/value`, { text: ESCAPE });
            await eventually(`answer ${answer} closed`, async () => !(await shownAnswers()));
            if (CHECKPOINTS.includes(answer)) figures.along.push([answer, readTree(root)]);
        }
        figures.answers = await measure(root);
    } finally {
        await program.stop();
        await provider.close();
    }
    return figures;
}

/** The same UI in two app windows of one Chromium: the overlay bar and the dashboard at their sizes. */
async function measureChromium() {
    const server = await serveAppPeer(DIST);
    const profile = mkdtempSync(join(tmpdir(), "talvero-peer-"));
    const flags = [
        `--user-data-dir=${profile}`,
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--password-store=basic",
    ];
    const launch = (path, size) =>
        spawn(CHROMIUM, [...flags, `--window-size=${size}`, `--app=${server.origin}${path}`], {
            stdio: "ignore",
            detached: true,
        });
    const browser = launch("/", "600,54");
    try {
        await eventually("the peer's overlay page", () => server.loaded.has("main"), 30000);
        // A second start with the same profile hands its window to the running browser and ends.
        const second = launch("/chats", "1200,800");
        await eventually("the peer's dashboard page", () => server.loaded.has("dashboard"), 30000);
        await new Promise((resolve) => (second.exitCode !== null ? resolve() : second.once("exit", resolve)));
        return { memory: await measure(browser.pid), firstLoads: server.loaded };
    } finally {
        try {
            process.kill(-browser.pid, "SIGKILL");
        } catch {
            // Already ended.
        }
        await sleep(500);
        rmSync(profile, { recursive: true, force: true });
        await server.close();
    }
}

function describeFirstLoad(label, paths) {
    // A route is the entry page; a browser's own asks (its icon) are not files of the build.
    const fileOf = (path) => join(DIST, path.includes(".") ? path : "index.html");
    const files = [...new Set(paths)]
        .filter((path) => existsSync(fileOf(path)))
        .map((path) => {
            const body = readFileSync(fileOf(path));
            return { path, raw: body.length / 1000, gzip: gzipSync(body).length / 1000 };
        });
    const total = (key) => files.reduce((sum, file) => sum + file[key], 0).toFixed(1);
    const heavy = files.filter(({ path }) => HEAVY.test(path)).map(({ path }) => path);
    console.log(
        `  ${label.padEnd(10)} ${files.length} files, ${total("raw")} kB (${total("gzip")} kB gzip); ` +
            `heavy parts: ${heavy.length ? heavy.join(", ") : "none"}`,
    );
    for (const file of files.sort((a, b) => b.raw - a.raw)) {
        console.log(
            `      ${file.path.padEnd(44)} ${file.raw.toFixed(1).padStart(7)} kB ${file.gzip.toFixed(1).padStart(6)} kB gzip`,
        );
    }
}

const program = await measurePlainProgram();
const driven = await measureAnswers();
const { memory: chromium, firstLoads } = await measureChromium();

console.log(`memory_bench: PSS of every process (load average ${loadavg()[0].toFixed(1)})`);
describe("program, idle (dashboard shown)", program.idle);
describe("program, both windows shown", program.both);
describe("driven program, idle", driven.idle);
console.log(
    `  on the way: ${driven.along.map(([answer, reading]) => `${answer}: ${mib(reading.pss).toFixed(0)}`).join(", ")} MiB`,
);
describe(`driven program, after ${ANSWERS} answers`, driven.answers);
describe("Chromium, the same UI in 2 windows", chromium);
console.log("first load of each window, the files fetched before its first content:");
describeFirstLoad("overlay", firstLoads.get("main"));
describeFirstLoad("dashboard", firstLoads.get("dashboard"));
const idleMiB = mib(program.idle.pss);
const ratio = program.idle.pss / chromium.pss;
const bothRatio = program.both.pss / chromium.pss;
const growth = driven.answers.pss / driven.idle.pss;
console.log(
    `  idle: ${idleMiB.toFixed(1)} MiB, goal at most ${GOAL_IDLE_MIB}: ${verdict(idleMiB <= GOAL_IDLE_MIB)}`,
);
console.log(
    `  program / Chromium: idle ${ratio.toFixed(2)}, both windows ${bothRatio.toFixed(2)}; ` +
        `goal at most ${GOAL_RATIO}: ${verdict(ratio <= GOAL_RATIO)}`,
);
console.log(
    `  after ${ANSWERS} answers / idle: ${growth.toFixed(2)}, goal at most ${GOAL_GROWTH}: ` +
        verdict(growth <= GOAL_GROWTH),
);
console.log(
    `  ratios by anonymous memory: idle / Chromium ${(program.idle.anon / chromium.anon).toFixed(2)}, ` +
        `after answers / idle ${(driven.answers.anon / driven.idle.anon).toFixed(2)}`,
);
