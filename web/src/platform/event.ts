import { HOST_EVENT } from "@/platform/host";

export interface HostEvent<T> {
  event: string;
  payload: T;
}

export type EventHandler<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => void;

/** Hears the host's events of one name, emitted to every window, until the returned function is called. */
export function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  const listener = (dom: Event) => {
    const detail = (dom as CustomEvent<HostEvent<T>>).detail;
    if (detail.event === event) handler(detail);
  };
  window.addEventListener(HOST_EVENT, listener);
  return Promise.resolve(() => window.removeEventListener(HOST_EVENT, listener));
}
