// What the host puts into each window: `window.__TALVERO__` (in the top frame of a page on the app's own
// origin, before any page script runs) and the script message handler that carries command calls.

export interface HostInternals {
  /** The window's label: "main", "dashboard", "capture-overlay-0", ... */
  readonly label: string;
  /** Proves to the host that a call comes from this window's own page and not from a frame inside it. */
  readonly invokeKey: string;
  /**
   * Called by the host with each event; re-dispatches it on `window` as a HOST_EVENT. `held` is given when the
   * payload is the Base64 text of bytes the host holds for a while under that reference, or an object with
   * that text as its `data`.
   */
  readonly emit: (event: string, payload: unknown, held?: string) => void;
}

/** The detail of a HOST_EVENT. */
export interface HostEventDetail {
  event: string;
  payload: unknown;
  held?: string;
}

export interface CommandMessage {
  cmd: string;
  args: unknown;
  invokeKey: string;
}

interface ReplyingMessageHandler {
  postMessage(message: CommandMessage): Promise<unknown>;
}

declare global {
  interface Window {
    __TALVERO__?: HostInternals;
    webkit?: { messageHandlers: Partial<Record<string, ReplyingMessageHandler>> };
  }
}

export const COMMAND_HANDLER = "talvero";

/** The DOM event on `window` that carries each host event, its detail a `{event, payload}` record. */
export const HOST_EVENT = "talvero:event";

export const NOT_IN_HOST = "Not running inside a Talvero window";

export function hostInternals(): HostInternals | undefined {
  return window.__TALVERO__;
}

export function commandHandler(): ReplyingMessageHandler | undefined {
  return window.webkit?.messageHandlers[COMMAND_HANDLER];
}
