// What a person needs to see why a test hung, taken before its programs are stopped: a picture of the X screen
// and the stacks of every thread of each program and of the web processes it started.
import { execFile } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { listProcesses } from "./processes.mjs";

const TOOL_LIMIT_MS = 60000;

function run(command, args, options = {}) {
  return new Promise((done) =>
    execFile(
      command,
      args,
      { timeout: TOOL_LIMIT_MS, maxBuffer: 64 << 20, ...options },
      (error, stdout, stderr) => done({ error, stdout, stderr }),
    ),
  );
}

// The processes of a process group (the program and the WebKit processes it spawned).
const processGroup = (leader) => listProcesses().filter(({ group }) => group === leader);

async function screenshot(file) {
  const xwd = await run("xwd", ["-root", "-silent"], { encoding: "buffer" });
  if (xwd.error) return `xwd failed: ${xwd.error.message} ${xwd.stderr}`;
  const convert = new Promise((done) => {
    const child = execFile(
      "convert",
      ["xwd:-", `png:${file}`],
      { timeout: TOOL_LIMIT_MS },
      (error, _out, stderr) => done(error ? `convert failed: ${error.message} ${stderr}` : file),
    );
    child.stdin.end(xwd.stdout);
  });
  return convert;
}

async function stacks(member, file) {
  const gdb = await run("gdb", ["-batch", "-nx", "-p", String(member.pid), "-ex", "thread apply all bt"]);
  writeFileSync(file, `${member.name} (pid ${member.pid})\n${gdb.stdout}${gdb.stderr}`);
  return file;
}

/**
 * Collects the evidence for `label` into a new folder (under E2E_EVIDENCE_DIR, else the temporary folder) and
 * prints each file's path on standard error, so that the CI log names them. Resolves with the folder.
 */
export async function collectEvidence(label, programs) {
  const root = process.env.E2E_EVIDENCE_DIR || join(tmpdir(), "talvero-e2e-evidence");
  const folder = resolve(root, `${label.replace(/[^\w.-]+/g, "_").slice(0, 80)}-${Date.now()}`);
  mkdirSync(folder, { recursive: true });
  const files = [await screenshot(join(folder, "screen.png"))];
  for (const program of programs) {
    for (const member of processGroup(program.app.pid)) {
      files.push(await stacks(member, join(folder, `stacks-${member.name}-${member.pid}.txt`)));
    }
    writeFileSync(join(folder, `output-${program.app.pid}.txt`), program.output.join(""));
    files.push(join(folder, `output-${program.app.pid}.txt`));
  }
  for (const file of files) console.error(`e2e evidence: ${file}`);
  return folder;
}
