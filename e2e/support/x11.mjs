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

/**
 * The window's own pixels as the X server holds them, `{ width, height, depth, pixel(x, y) }` with pixel
 * giving [r, g, b, a]. A 32-bit window's pixels keep their alpha, as its page drew them, before anything
 * lays them over what is behind; a window of the screen's depth reads as opaque.
 */
export async function windowPixels(id) {
  const { stdout } = await run("xwd", ["-id", id, "-silent"], { encoding: "buffer", maxBuffer: 64 << 20 });
  // The XWD header: 25 big-endian 32-bit fields, then the window's name, then the colour map, then the image.
  const field = (index) => stdout.readUInt32BE(index * 4);
  const [headerSize, depth, width, height] = [field(0), field(3), field(4), field(5)];
  const [byteOrder, bitsPerPixel, bytesPerLine, colours] = [field(7), field(11), field(12), field(19)];
  if (bitsPerPixel !== 32) throw new Error(`unexpected XWD image: ${bitsPerPixel} bits a pixel`);
  const image = stdout.subarray(headerSize + colours * 12);
  const read = (offset) => (byteOrder === 0 ? image.readUInt32LE(offset) : image.readUInt32BE(offset));
  return {
    width,
    height,
    depth,
    pixel: (x, y) => {
      const value = read(y * bytesPerLine + x * 4);
      const alpha = depth === 32 ? value >>> 24 : 0xff;
      return [(value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff, alpha];
    },
  };
}
