// Start-up of the real program: the overlay prepared hidden as a panel, the dashboard on screen, the database
// created, one line on the error stream; then the two windows' lifecycles and the exit.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { eventually } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import { findWindow, requestClose, windowInfo, windowProperties } from "./support/x11.mjs";

const OVERLAY_TITLE = "Talvo AI - AI Assistant";
const DASHBOARD_TITLE = "Talvo AI - Dashboard";
const STARTUP_LINE = "Global shortcuts state initialized, waiting for frontend config";

// What the program wrote on its error stream before the pages' first shortcut update (both windows' pages
// send one as they start, and it reports itself).
function startupLines() {
  const lines = program.lines("stderr");
  const pagesStart = lines.findIndex((line) => line.startsWith("Updating shortcuts with "));
  return pagesStart === -1 ? lines : lines.slice(0, pagesStart);
}

let program;
let overlay;
let dashboard;
before(async () => {
  program = await Program.start();
  overlay = await eventually("the overlay window", () => findWindow(OVERLAY_TITLE));
  dashboard = await eventually("the dashboard window", () => findWindow(DASHBOARD_TITLE));
});
after(async () => {
  await program?.stop();
});

test("start-up leaves the overlay hidden, the dashboard shown and the database created, saying one line", async () => {
  assert.equal((await windowInfo(overlay)).mapped, false);
  const shown = await eventually("the dashboard on screen", async () => {
    const info = await windowInfo(dashboard);
    return info.mapped && info;
  });
  assert.deepEqual([shown.width, shown.height], [1200, 800]);
  assert.ok(existsSync(join(program.home, "config", "com.brennic.Talvero", "Talvero.db")));
  assert.deepEqual(startupLines(), [STARTUP_LINE]);
  assert.deepEqual(program.lines("stdout"), []);
});

test("the overlay comes up where start-up centred it, and the panel reports its focus on standard output", async () => {
  assert.equal(await program.invoke("open_overlay"), null);
  const shown = await eventually("the overlay on screen", async () => {
    const info = await windowInfo(overlay);
    return info.mapped && info;
  });
  // On the primary 1920 x 1080 monitor at scale 1: x = (1920 - 600) / 2, 54 below the top.
  assert.deepEqual([shown.x, shown.y, shown.width, shown.height], [660, 54, 600, 54]);
  // The panel: a utility window on every workspace, kept off the taskbar and pager, not focused by mapping.
  const properties = await windowProperties(overlay);
  assert.match(properties, /_NET_WM_WINDOW_TYPE\(ATOM\) = _NET_WM_WINDOW_TYPE_UTILITY/);
  for (const state of ["_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"]) {
    assert.match(properties, new RegExp(`_NET_WM_STATE\\(ATOM\\) = .*${state}`));
  }
  assert.match(properties, /_NET_WM_USER_TIME\(CARDINAL\) = 0/);
  await eventually("the panel's focus line", () =>
    program.lines("stdout").includes('[info]: "Talvero" panel becomes key window!'),
  );
  assert.equal(await program.invoke("open_dashboard"), null);
  await eventually("the panel's resign line", () =>
    program.lines("stdout").includes("[info]: panel resigned from key window!"),
  );
});

test("closing the dashboard hides it and the program goes on", async () => {
  await requestClose(dashboard);
  await eventually("the dashboard hidden", async () => !(await windowInfo(dashboard)).mapped);
  assert.equal(program.app.exitCode, null);
  assert.equal(await program.invoke("get_app_version"), "0.1.9");
  assert.equal(await program.invoke("open_dashboard"), null);
  await eventually("the dashboard shown again", async () => (await windowInfo(dashboard)).mapped);
  assert.equal(await findWindow(DASHBOARD_TITLE), dashboard);
});

test("exit_app ends the program with exit status 0", async () => {
  // The reply may never come: the event loop ends with the call.
  program.invoke("exit_app").catch(() => {});
  assert.deepEqual(await program.exited, { code: 0, signal: null });
});
