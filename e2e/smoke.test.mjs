// The real program starts, serves its page on the app origin and answers a command from a button click.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { Program } from "./support/program.mjs";

let program;
before(async () => {
  program = await Program.start();
});
after(async () => {
  await program?.stop();
});

test("a click on a button of the page reaches the host and shows its reply", async () => {
  assert.equal(await program.execute("return location.origin"), "talvero://localhost");
  // The button calls the host through the window's own command channel, as the web UI's invoke does.
  await program.execute(`
    const reply = document.createElement("output");
    reply.id = "e2e-reply";
    const button = document.createElement("button");
    button.id = "e2e-call";
    button.textContent = "Ask the host";
    // On top of the page, inside the slim overlay window whatever the page lays out.
    button.style.cssText = "position: fixed; top: 0; left: 0; z-index: 2147483647";
    button.addEventListener("click", () =>
      window.webkit.messageHandlers.talvero
        .postMessage({ cmd: "get_app_version", args: {}, invokeKey: window.__TALVERO__.invokeKey })
        .then((value) => (reply.textContent = "resolved: " + JSON.parse(value)),
              (failure) => (reply.textContent = "rejected: " + JSON.parse(failure.message))));
    document.body.append(button, reply);
  `);
  await program.click(await program.find("#e2e-call"));
  assert.equal(
    await program.waitForText(await program.find("#e2e-reply")),
    "resolved: 0.1.9",
  );
});
