import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { installLinkHandler } from "@/platform/opener";

describe("the link handler", () => {
  let host: FakeHost;
  let cleanups: (() => void)[];
  beforeEach(() => {
    host = new FakeHost().answer("plugin:opener|open_url", null);
    cleanups = [installFakeHost(host, "dashboard"), installLinkHandler()];
  });
  afterEach(() => {
    for (const cleanup of cleanups) cleanup();
    document.body.innerHTML = "";
  });

  function click(html: string, init: MouseEventInit = {}): boolean {
    document.body.innerHTML = html;
    const target = document.querySelector("[data-click]") ?? document.querySelector("a")!;
    const event = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init });
    target.dispatchEvent(event);
    return event.defaultPrevented;
  }

  const opened = () => host.callsOf("plugin:opener|open_url").map((call) => call.args.url);

  it.each([
    ['<a href="https://example.com/a" target="_blank">x</a>', {}],
    ['<a href="mailto:sales@example.com" target="_blank"><span data-click>x</span></a>', {}],
    ['<a href="tel:+4930123">x</a>', { ctrlKey: true }],
    ['<a href="http://example.com/">x</a>', { shiftKey: true }],
  ])("opens %s in the system's handler", async (html, init) => {
    expect(click(html, init)).toBe(true);
    await Promise.resolve();
    expect(opened()).toHaveLength(1);
  });

  it.each([
    ['<a href="https://example.com/">x</a>', {}],
    ['<a href="https://example.com/" target="_blank">x</a>', { metaKey: true }],
    ['<a href="https://example.com/" target="_blank">x</a>', { altKey: true }],
    ['<a href="https://example.com/" target="_blank">x</a>', { button: 1 }],
    ['<a href="file:///etc/passwd" target="_blank">x</a>', {}],
    ['<a href="javascript:void(0)" target="_blank">x</a>', {}],
    ['<a target="_blank">x</a>', {}],
  ])("leaves %s to the web view", async (html, init) => {
    expect(click(html, init)).toBe(false);
    await Promise.resolve();
    expect(opened()).toEqual([]);
  });

  it("leaves a click that another handler cancelled", async () => {
    document.body.innerHTML = '<a href="https://example.com/" target="_blank">x</a>';
    const link = document.querySelector("a")!;
    link.addEventListener("click", (event) => event.preventDefault());
    link.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, button: 0 }));
    await Promise.resolve();
    expect(opened()).toEqual([]);
  });
});
