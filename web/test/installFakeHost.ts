import type { FakeHost } from "@test/fakeHost";
import { COMMAND_HANDLER, type CommandMessage, HOST_EVENT } from "@/platform/host";

let nextKey = 0;

/**
 * Puts the fake host into this jsdom window the way the real host prepares a page: the label, the invoke key
 * and the event entry point under `window.__TALVERO__`, and the script message handler that carries calls.
 * Calls cross as JSON text in both directions, so what the channel cannot carry fails here too.
 * Returns the function that takes it out again.
 */
export function installFakeHost(host: FakeHost, label = "main"): () => void {
  // Suites in Node's own environment have no window: the global object stands in for it there.
  if (typeof window === "undefined") Object.assign(globalThis, { window: globalThis });
  const invokeKey = `fake-key-${++nextKey}`;
  const emit = (event: string, payload: unknown) =>
    window.dispatchEvent(new CustomEvent(HOST_EVENT, { detail: { event, payload } }));
  const postMessage = async (message: CommandMessage): Promise<unknown> => {
    if (message.invokeKey !== invokeKey)
      throw new Error(JSON.stringify(`Command ${message.cmd} not allowed by ACL`));
    const args = JSON.parse(JSON.stringify(message.args ?? {})) as Record<string, unknown>;
    try {
      return JSON.stringify(await host.call(label, message.cmd, args));
    } catch (failure) {
      throw new Error(JSON.stringify(failure), { cause: failure });
    }
  };

  window.__TALVERO__ = { label, invokeKey, emit };
  window.webkit = { messageHandlers: { [COMMAND_HANDLER]: { postMessage } } };
  const detach = host.attach(label, emit);
  return () => {
    detach();
    delete window.__TALVERO__;
    delete window.webkit;
  };
}
