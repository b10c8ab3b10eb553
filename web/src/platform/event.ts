import { rememberHeldBytes } from "@/platform/blobContents";
import { HOST_EVENT, type HostEventDetail } from "@/platform/host";
import { invoke } from "@/platform/invoke";

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export type EventHandler<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => void;

/**
 * Hears the host's events of one name, emitted to every window, until the returned function is called. The
 * host learns which events the page listens for: an event carrying bytes (a recording) goes only to the pages
 * that listen for it. The page says so before any command it sends after this call, so an event that command
 * leads to is heard.
 */
export function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const listener = (dom: Event) => {
    const { event: name, payload, held } = (dom as CustomEvent<HostEventDetail>).detail;
    if (name !== event) return;
    if (held !== undefined) {
      const base64 = typeof payload === "string" ? payload : heldText(payload);
      if (base64 !== undefined) rememberHeldBytes(base64, held);
    }
    handler({ event: name, payload: payload as T });
  };
  window.addEventListener(HOST_EVENT, listener);
  tellHost("plugin:event|listen", event);
  return Promise.resolve(() => {
    window.removeEventListener(HOST_EVENT, listener);
    tellHost("plugin:event|unlisten", event);
  });
}

/**
 * Sends an event with its payload to every window's page, this one included, through the host. The host
 * takes only the names that its configuration lets pages send, and refuses the others.
 */
export async function emit(event: string, payload: unknown = null): Promise<void> {
  await invoke("plugin:event|emit", { event, payload });
}

// The host sends held bytes as the payload itself or, beside other members, under "data".
function heldText(payload: unknown): string | undefined {
  if (typeof payload !== "object" || payload === null || !("data" in payload)) return undefined;
  return typeof payload.data === "string" ? payload.data : undefined;
}

// Outside the host (or in a window the host does not let listen) the page still hears what reaches it.
function tellHost(cmd: string, event: string) {
  invoke(cmd, { event }).catch(() => undefined);
}
