import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

import { COMMAND_HANDLER, type CommandMessage } from "@/platform/host";

interface Answer {
  id: number;
  ok: boolean;
  /** The JSON text the call resolves with, or the JSON text of the error value it rejects with. */
  text: string;
}

/**
 * Puts the host's real SQL plugin behind this jsdom window's command channel: `program` is the plugin on a
 * line protocol (tests/plugins/sql/sql_stdio_host.cpp), started on a fresh directory. Calls cross as JSON
 * text both ways and fail as the window's channel fails them. Returns the function that takes it out again
 * and stops the program.
 */
export function installSqlPluginHost(program: string): () => Promise<void> {
  const directory = mkdtempSync(join(tmpdir(), "talvero-sql-plugin-"));
  const child = spawn(program, [directory], { stdio: ["pipe", "pipe", "inherit"] });
  const waiting = new Map<number, { resolve: (text: string) => void; reject: (failure: Error) => void }>();
  let lastId = 0;

  createInterface({ input: child.stdout }).on("line", (line) => {
    const answer = JSON.parse(line) as Answer;
    const waiter = waiting.get(answer.id);
    waiting.delete(answer.id);
    if (answer.ok) waiter?.resolve(answer.text);
    else waiter?.reject(new Error(answer.text));
  });

  const postMessage = (message: CommandMessage) =>
    new Promise<unknown>((resolve, reject) => {
      const id = ++lastId;
      waiting.set(id, { resolve, reject });
      child.stdin.write(`${JSON.stringify({ id, cmd: message.cmd, args: message.args })}\n`);
    });

  window.__TALVERO__ = { label: "main", invokeKey: "sql-plugin-host", emit: () => {} };
  window.webkit = { messageHandlers: { [COMMAND_HANDLER]: { postMessage } } };
  return async () => {
    delete window.__TALVERO__;
    delete window.webkit;
    child.stdin.end();
    if (child.exitCode === null) await once(child, "exit");
    rmSync(directory, { recursive: true, force: true });
  };
}
