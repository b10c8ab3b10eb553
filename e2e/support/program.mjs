// Starts the real program in a throw-away home, with automation on and a WebKitWebDriver attached to it, or
// plainly, as a user starts it.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { eventually } from "./eventually.mjs";
import { startSessionKeyring } from "./keyring.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

function freePort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.once("error", reject);
        server.listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// The longest a single WebDriver command may take: a page that stops answering (a frozen web process) then
// fails the command instead of holding the test.
const REQUEST_LIMIT_MS = 60000;

// Every program started and not yet stopped, and what aborts their WebDriver commands once a test has run out
// of time.
const running = new Set();
let abandoned = new AbortController();

// How long a step waits for what it needs to appear: the WebDriver session, an element, a reloaded page.
const APPEAR_LIMIT_MS = 20000;

/** Ends what is left of a process group and waits until none of it runs any more. */
async function endProcessGroup(leader) {
    const signal = (name) => {
        try {
            process.kill(-leader, name);
            return true;
        } catch {
            return false;
        }
    };
    signal("SIGKILL");
    for (let waited = 0; waited < 5000 && signal(0); waited += 50) {
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

function stop(child) {
    if (child.exitCode !== null || child.signalCode !== null)
        return Promise.resolve();
    return new Promise((resolve) => {
        const killer = setTimeout(() => child.kill("SIGKILL"), 3000);
        child.once("exit", () => {
            clearTimeout(killer);
            resolve();
        });
        child.kill("SIGTERM");
    });
}

export class Program {
    // The programs started and not stopped yet.
    static running() {
        return [...running];
    }

    // Fails every WebDriver command in flight or still to come with `reason`, then stops every program: what a
    // test that ran out of time does, so that nothing it waits on hangs on.
    static async abandonAll(reason) {
        abandoned.abort(reason);
        await Promise.all([...running].map((program) => program.stop()));
    }

    // Undoes abandonAll for the next test.
    static resume() {
        if (abandoned.signal.aborted) abandoned = new AbortController();
    }

    // `binary` defaults to TALVERO_PROGRAM, else the program that `make build` makes; `env` adds to the
    // environment it runs in.
    // Without `automation` the program runs as a user starts it, with no automation session and so none of
    // its cost: only what the program itself does can be watched (its process, its windows on the X server),
    // and nothing can be asked of its pages.
    static async start({
        binary = process.env.TALVERO_PROGRAM ?? "build/talvero",
        env: extraEnv = {},
        automation = true,
    } = {}) {
        const home = mkdtempSync(join(tmpdir(), "talvero-e2e-"));
        const keyring = startSessionKeyring(home);
        const env = {
            ...process.env,
            DBUS_SESSION_BUS_ADDRESS: keyring.address,
            HOME: home,
            XDG_CONFIG_HOME: join(home, "config"),
            XDG_DATA_HOME: join(home, "data"),
            XDG_CACHE_HOME: join(home, "cache"),
            ...extraEnv,
        };
        const automationPort = automation ? await freePort() : null;
        const driverPort = automation ? await freePort() : null;
        if (automation) env.TALVERO_AUTOMATION_PORT = String(automationPort);
        else delete env.TALVERO_AUTOMATION_PORT;
        const output = [];
        const startedAt = performance.timeOrigin + performance.now();
        // Its own process group, so that stop() can wait for the web processes the program leaves behind too.
        const app = spawn(binary, [], {
            env,
            stdio: ["ignore", "pipe", "pipe"],
            detached: true,
        });
        const driver = automation
            ? spawn(
                  "WebKitWebDriver",
                  [`--port=${driverPort}`, `--target=127.0.0.1:${automationPort}`],
                  {
                      env,
                      stdio: ["ignore", "pipe", "pipe"],
                  },
              )
            : null;
        const streams = { stdout: [], stderr: [] };
        for (const name of ["stdout", "stderr"]) {
            app[name].on("data", (chunk) => {
                streams[name].push(String(chunk));
                output.push(String(chunk));
            });
            driver?.[name].on("data", (chunk) => output.push(String(chunk)));
        }
        const program = new Program(
            home,
            keyring,
            app,
            driver,
            `http://127.0.0.1:${driverPort}`,
            output,
            streams,
        );
        // When the program was started, in ms since the epoch: the clock that pages read as
        // performance.timeOrigin + performance.now().
        program.startedAt = startedAt;
        running.add(program);
        if (!automation) return program;
        try {
            program.session = await eventually(
                "a WebDriver session on the program",
                async () => {
                    if (app.exitCode !== null)
                        throw new Error(
                            `the program exited with ${app.exitCode}`,
                        );
                    const created = await program.#request("POST", "/session", {
                        capabilities: { alwaysMatch: {} },
                    });
                    return created.sessionId;
                },
                APPEAR_LIMIT_MS,
            );
        } catch (error) {
            await program.stop();
            throw new Error(`${error.message}\n${output.join("")}`);
        }
        return program;
    }

    constructor(home, keyring, app, driver, driverUrl, output, streams) {
        this.home = home;
        this.keyring = keyring;
        this.app = app;
        this.driver = driver;
        this.driverUrl = driverUrl;
        this.output = output;
        this.streams = streams;
        this.exited = new Promise((resolve) =>
            app.once("exit", (code, signal) => resolve({ code, signal })),
        );
    }

    // What the program itself wrote on its standard output or error stream, as lines.
    lines(stream) {
        return this.streams[stream]
            .join("")
            .split("\n")
            .filter((line) => line !== "");
    }

    // Calls a host command from the current window's page, as the web UI's invoke does: resolves with the
    // answer, rejects with the host's error text.
    async invoke(cmd, args = {}) {
        const outcome = await this.command("POST", "/execute/async", {
            script: `const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.talvero
          .postMessage({ cmd: arguments[0], args: arguments[1], invokeKey: window.__TALVERO__.invokeKey })
          .then((value) => done({ value: JSON.parse(value) }), (failure) => done({ error: JSON.parse(failure.message) }));`,
            args: [cmd, args],
        });
        if ("error" in outcome) throw new Error(outcome.error);
        return outcome.value;
    }

    async #request(method, path, body) {
        const what = `WebDriver ${method} ${path}`;
        const limit = AbortSignal.timeout(REQUEST_LIMIT_MS);
        let json, answer;
        try {
            answer = await fetch(this.driverUrl + path, {
                method,
                headers: { "content-type": "application/json" },
                body: body === undefined ? undefined : JSON.stringify(body),
                signal: AbortSignal.any([limit, abandoned.signal]),
            });
            json = await answer.json();
        } catch (error) {
            if (abandoned.signal.aborted)
                throw new Error(
                    `${what}: ${abandoned.signal.reason.message}`,
                );
            if (limit.aborted)
                throw new Error(
                    `${what} got no answer within ${REQUEST_LIMIT_MS} ms`,
                );
            throw error;
        }
        if (!answer.ok)
            throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
        return json.value;
    }

    command(method, path, body) {
        return this.#request(method, `/session/${this.session}${path}`, body);
    }

    execute(script, args = []) {
        return this.command("POST", "/execute/sync", { script, args });
    }

    // The handle of each of the program's windows, by the label its page knows itself by ("main", "dashboard").
    async windowsByLabel() {
        const windows = {};
        for (const handle of await this.command("GET", "/window/handles")) {
            await this.command("POST", "/window", { handle });
            windows[await this.execute("return window.__TALVERO__.label")] = handle;
        }
        return windows;
    }

    // Drives the view of the window with this label from now on; false when no window carries it.
    async switchTo(label) {
        const handle = (await this.windowsByLabel())[label];
        if (!handle) return false;
        await this.command("POST", "/window", { handle });
        return true;
    }

    // Reloads the current page and waits until the new page has an element for this selector. Until the new
    // page replaces it, the old one still answers, with its own elements.
    async reload(selector) {
        await this.execute("window.__e2eBeforeReload = true; location.reload()");
        await eventually(
            `the reloaded page with ${selector}`,
            () =>
                this.execute(
                    "return !window.__e2eBeforeReload && document.querySelector(arguments[0]) !== null",
                    [selector],
                ),
            APPEAR_LIMIT_MS,
        );
    }

    // The first element that the selector finds, waiting until there is one; `using` "xpath" for an XPath.
    async find(selector, using = "css selector") {
        const found = await eventually(
            `the element ${selector}`,
            () => this.command("POST", "/element", { using, value: selector }),
            APPEAR_LIMIT_MS,
        );
        return found[ELEMENT];
    }

    // The last element of this tag whose visible text is exactly `text`, waiting until there is one.
    async findByText(tag, text) {
        const found = await eventually(
            `a ${tag} reading "${text}"`,
            async () => {
                const all = await this.command("POST", "/elements", {
                    using: "xpath",
                    value: `//${tag}[normalize-space(.)="${text}"]`,
                });
                return all.at(-1);
            },
            APPEAR_LIMIT_MS,
        );
        return found[ELEMENT];
    }

    click(element) {
        return this.command("POST", `/element/${element}/click`, {});
    }

    waitForText(element, timeoutMs = 10000) {
        return eventually(
            "a text in the element",
            () => this.command("GET", `/element/${element}/text`),
            timeoutMs,
        );
    }

    async stop() {
        running.delete(this);
        if (this.session) await this.command("DELETE", "").catch(() => {});
        if (this.driver) await stop(this.driver);
        await stop(this.app);
        // The web processes may still be writing their caches for a moment after the program ended.
        await endProcessGroup(this.app.pid);
        this.keyring.stop();
        rmSync(this.home, {
            recursive: true,
            force: true,
            maxRetries: 10,
            retryDelay: 100,
        });
    }
}
