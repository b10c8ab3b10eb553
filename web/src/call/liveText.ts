import { useSyncExternalStore } from "react";

/**
 * A text that changes many times a second, such as an answer while it streams: its owner writes it without
 * rendering anything, and only the views that read it through `useLiveText` render again with each change.
 */
export class LiveText {
  private text = "";
  private readonly listeners = new Set<() => void>();

  readonly get = (): string => this.text;

  readonly set = (text: string): void => {
    if (text === this.text) return;
    this.text = text;
    this.listeners.forEach((listener) => listener());
  };

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** The live text as this view renders it, rendered again whenever it changes. */
export function useLiveText(live: LiveText): string {
  return useSyncExternalStore(live.subscribe, live.get);
}
