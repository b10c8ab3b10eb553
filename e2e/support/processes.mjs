// The machine's processes as /proc tells them: for finding the program's own processes (the WebKit processes it
// starts) and what they use.
import { readdirSync, readFileSync } from "node:fs";

/** Every process: `{pid, name, parent, group, cpuMs}` (name as the kernel shortens it; CPU time, user and system). */
export function listProcesses() {
  const processes = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const fields = stat.slice(close + 2).split(" ");
      processes.push({
        pid: Number(entry),
        name: stat.slice(stat.indexOf("(") + 1, close),
        parent: Number(fields[1]),
        group: Number(fields[2]),
        // Clock ticks of 10 ms, as Linux reports them here.
        cpuMs: (Number(fields[11]) + Number(fields[12])) * 10,
      });
    } catch {
      // The process ended while the list was read.
    }
  }
  return processes;
}

/** The process `root` and every process below it, from a list of `listProcesses()`. */
export function processTree(root, processes = listProcesses()) {
  const inTree = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const { pid, parent } of processes) {
      if (inTree.has(parent) && !inTree.has(pid)) {
        inTree.add(pid);
        grew = true;
      }
    }
  }
  return processes.filter(({ pid }) => inTree.has(pid));
}
