// One program per data folder: a second start with the same folders brings the running program's dashboard up
// and ends, and a program killed outright leaves nothing behind that stops the next start.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, test } from "node:test";

import { eventually, withinTime } from "./support/eventually.mjs";
import { Program } from "./support/program.mjs";
import { findWindow, findWindows, requestClose, windowInfo } from "./support/x11.mjs";

const OVERLAY_TITLE = "Talvo AI - AI Assistant";
const DASHBOARD_TITLE = "Talvo AI - Dashboard";

// The folders a program was started with, for another start on the same ones.
function foldersOf(program) {
  return {
    HOME: program.home,
    XDG_CONFIG_HOME: join(program.home, "config"),
    XDG_DATA_HOME: join(program.home, "data"),
    XDG_CACHE_HOME: join(program.home, "cache"),
  };
}

async function dashboardOnScreen() {
  const dashboard = await eventually("the dashboard window", () => findWindow(DASHBOARD_TITLE), 30000);
  await eventually("the dashboard on screen", async () => (await windowInfo(dashboard)).mapped, 30000);
  return dashboard;
}

after(async () => {
  // The later starts first: the first program's stop removes the folders they share.
  for (const program of Program.running().reverse()) await program.stop();
});

test("a second start with the same folders shows the running program's dashboard and ends with status 0", async () => {
  const first = await Program.start({ automation: false });
  const dashboard = await dashboardOnScreen();
  await requestClose(dashboard);
  await eventually("the dashboard hidden", async () => !(await windowInfo(dashboard)).mapped);

  const second = await Program.start({ env: foldersOf(first), automation: false });
  assert.deepEqual(await withinTime("the second start's end", second.exited, 30000), { code: 0, signal: null });
  await eventually("the first program's dashboard shown again", async () => (await windowInfo(dashboard)).mapped);
  assert.deepEqual(second.lines("stderr"), []);
  assert.equal((await findWindows(OVERLAY_TITLE)).length, 1);
  assert.deepEqual(await findWindows(DASHBOARD_TITLE), [dashboard]);
  assert.equal(first.app.exitCode, null);
  await second.stop();
  await first.stop();
});

test("a start after the running program was killed outright runs", async () => {
  const first = await Program.start({ automation: false });
  await dashboardOnScreen();
  first.app.kill("SIGKILL");
  assert.deepEqual(await first.exited, { code: null, signal: "SIGKILL" });
  await eventually("the killed program's windows gone", async () => (await findWindows(DASHBOARD_TITLE)).length === 0);

  const next = await Program.start({ env: foldersOf(first) });
  assert.equal(await next.invoke("get_app_version"), "0.1.9");
  await dashboardOnScreen();
  assert.equal(next.app.exitCode, null);
  await next.stop();
  await first.stop();
});
