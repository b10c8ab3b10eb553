import { useEffect, useState } from "react";
import { flushSync } from "react-dom";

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

/**
 * The live text as this view renders it. Held as state, so its changes render in React's ordinary batches:
 * an external store read through useSyncExternalStore would render at once, and with it everything else
 * set in the same moment, ahead of the requests its owner is about to send. Only its first piece after an
 * empty text renders at once: it is what the user waits for, and a batch would wait behind the host's
 * replies already queued for the page.
 */
export function useLiveText(live: LiveText): string {
  const [text, setText] = useState(live.get);
  useEffect(() => {
    let rendered: string | undefined;
    const update = () => {
      const next = live.get();
      const starts = rendered === "" && next !== "";
      rendered = next;
      if (starts) flushSync(() => setText(next));
      else setText(next);
    };
    update();
    return live.subscribe(update);
  }, [live]);
  return text;
}
