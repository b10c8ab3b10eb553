import { rememberHeldBytes } from "@/platform/blobContents";
import { HOST_EVENT, type HostEventDetail } from "@/platform/host";

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export type EventHandler<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => void;

/** Hears the host's events of one name, emitted to every window, until the returned function is called. */
export function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const listener = (dom: Event) => {
    const { event: name, payload, held } = (dom as CustomEvent<HostEventDetail>).detail;
    if (name !== event) return;
    if (held !== undefined && typeof payload === "string") rememberHeldBytes(payload, held);
    handler({ event: name, payload: payload as T });
  };
  window.addEventListener(HOST_EVENT, listener);
  return Promise.resolve(() => window.removeEventListener(HOST_EVENT, listener));
}
