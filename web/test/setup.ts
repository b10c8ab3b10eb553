import "@testing-library/jest-dom/vitest";

import { cleanup, configure } from "@testing-library/react";
import { afterEach, vi } from "vitest";

// The suites run eight files side by side next to the host's builds, where a page that writes to the real
// SQLite schema and renders a dialog can take well over the library's one-second default to settle. A waiting
// query still fails when the text never comes; it only waits longer before saying so.
configure({ asyncUtilTimeout: 5000 });

// Browser facilities that jsdom does not implement but Radix, cmdk and the theme call on mount or on pointer
// events. Each is stubbed only when missing, so a jsdom that gains one keeps its own. jsdom declares some of
// them (matchMedia) as properties that yield undefined, so "missing" means "not a function".

class InertResizeObserver implements ResizeObserver {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}

function matchNoMedia(query: string): MediaQueryList {
  return {
    matches: false,
    media: query,
    onchange: null,
    addListener: () => {},
    removeListener: () => {},
    addEventListener: () => {},
    removeEventListener: () => {},
    dispatchEvent: () => false,
  };
}

function defineIfMissing(target: object, name: string, value: unknown): void {
  if (typeof (target as Record<string, unknown>)[name] !== "function")
    Object.defineProperty(target, name, { value, writable: true, configurable: true });
}

// Suites that talk to loopback servers run in Node's own environment, where the web fetch, streams, Blob and
// FormData are one consistent set (jsdom's Blob and FormData are not the ones Node's fetch can send).
if (typeof window !== "undefined") {
  defineIfMissing(globalThis, "ResizeObserver", InertResizeObserver);
  defineIfMissing(window, "matchMedia", matchNoMedia);
  defineIfMissing(Element.prototype, "scrollIntoView", () => {});
  defineIfMissing(Element.prototype, "scrollTo", () => {});
  defineIfMissing(Element.prototype, "hasPointerCapture", () => false);
  defineIfMissing(Element.prototype, "setPointerCapture", () => {});
  defineIfMissing(Element.prototype, "releasePointerCapture", () => {});
}

// The Markdown renderer's preparation in a window's idle time (its fonts, a warm-up render) runs in steps on
// timers that outlive each test file's window. It changes nothing a test sees, so these suites leave it out; the
// browser tests run it.
vi.mock("@/ui/markdown/startRendererOnceLoaded", () => ({ startRendererOnceLoaded: () => {} }));

// Tests do not run with Vitest's globals, so Testing Library cannot register its own unmount hook.
afterEach(cleanup);
