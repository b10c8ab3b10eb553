// A minimal page-side client: the web UI's own lives in web/src/platform/.
window.invoke = (cmd, args = {}) =>
  window.webkit.messageHandlers.talvero
    .postMessage({ cmd, args, invokeKey: window.__TALVERO__.invokeKey })
    .then(
      (reply) => JSON.parse(reply),
      (failure) => Promise.reject(JSON.parse(failure.message)),
    );

const report = (what, detail) => window.invoke("report", { what, detail });

window.addEventListener("storage", (event) => report("storage", { key: event.key, value: event.newValue }));
window.addEventListener("talvero:event", (event) => report("event", event.detail));
window.addEventListener("message", (event) => {
  if (event.data && event.data.foreign) report("foreign", event.data.foreign);
});
window.addEventListener("load", () => {
  report("loaded", {
    labelAtFirstScript: window.labelAtFirstScript,
    origin: window.location.origin,
    invokeKey: window.__TALVERO__.invokeKey,
  });
  // "#navigate=<address>": the page itself (no user gesture) tries to leave; "#outcome=<text>": a page that
  // was elsewhere came back with what happened there.
  const [, action, value] = /^#(navigate|outcome)=(.*)$/.exec(window.location.hash) ?? [];
  if (action === "navigate") window.location.href = decodeURIComponent(value);
  if (action === "outcome") report("outcome", decodeURIComponent(value));
});

// Runs each command and reports how it ended.
window.callAll = async (calls) => {
  const outcomes = [];
  for (const [cmd, args] of calls) {
    try {
      outcomes.push({ cmd, resolved: await window.invoke(cmd, args) });
    } catch (failure) {
      outcomes.push({ cmd, rejected: failure });
    }
  }
  report("outcomes", outcomes);
};

document.addEventListener("DOMContentLoaded", () => {
  document.getElementById("call").addEventListener("click", async () => {
    const outcome = await window.invoke("echo", { clicked: true });
    document.getElementById("reply").textContent = JSON.stringify(outcome);
  });
});

// Saves the text as a download the way the web UI exports a conversation.
window.download = (name, text) => {
  const address = URL.createObjectURL(new Blob([text], { type: "text/markdown" }));
  const link = document.createElement("a");
  link.href = address;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(address);
};

// Asks for a capture and reports how it ended: "granted" or the error's name.
window.askForCapture = async (what, constraints) => {
  try {
    const stream = await navigator.mediaDevices.getUserMedia(constraints);
    stream.getTracks().forEach((track) => track.stop());
    report(what, "granted");
  } catch (failure) {
    report(what, failure.name);
  }
};
window.addEventListener("message", (event) => {
  if (event.data && event.data.capture) report("frame-capture", event.data.capture);
});
