// Reads and pokes the X server the program runs on, as a window manager or a user would.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

// The X windows with this title, of every program on the display.
export async function findWindows(title) {
  const { stdout } = await run("xwininfo", ["-root", "-tree"]);
  return stdout
    .split("\n")
    .filter((entry) => entry.includes(`"${title}": (`))
    .map((line) => line.trim().split(/\s+/)[0]);
}

// The X window of the program's top-level window with this title, or null.
export async function findWindow(title) {
  return (await findWindows(title))[0] ?? null;
}

// Where the window is and whether it is on screen.
export async function windowInfo(id) {
  const { stdout } = await run("xwininfo", ["-id", id]);
  const number = (label) => Number(stdout.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: number("Absolute upper-left X"),
    y: number("Absolute upper-left Y"),
    width: number("Width"),
    height: number("Height"),
    mapped: /Map State:\s+IsViewable/.test(stdout),
  };
}

// Asks the window to close the way a window manager's close button does: a WM_DELETE_WINDOW message.
export async function requestClose(id) {
  await run("python3", [new URL("./request_close.py", import.meta.url).pathname, id]);
}

// The window's properties as xprop prints them, one per line.
export async function windowProperties(id) {
  const { stdout } = await run("xprop", ["-id", id]);
  return stdout;
}
