import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { shikiHighlighter } from "@/ui/markdown/shikiHighlighter";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

const HOSTILE = [
  "Before <script>window.ran = true</script> after.",
  "",
  '<img src="x" onerror="window.ran = true">',
  "",
  "[run](javascript:window.ran=true) [file](file:///etc/passwd) [data](data:text/html,hi) [blob](blob:https://a/b)",
  "",
  "![tracker](https://tracker.example/pixel.png?q=secret)",
  "",
  "$$\\href{javascript:window.ran=true}{math link}$$",
].join("\n");

let host: FakeHost;
let removeHost: () => void;

beforeEach(() => {
  host = new FakeHost().answer("plugin:opener|open_url", null);
  removeHost = installFakeHost(host, "main");
});

afterEach(() => {
  removeHost();
  vi.restoreAllMocks();
  delete (window as { ran?: boolean }).ran;
});

async function renderAnswer(text: string) {
  const view = render(<MarkdownMessage>{text}</MarkdownMessage>);
  // The first render waits for the lazily loaded renderer, which jsdom takes seconds to import.
  await vi.waitFor(() => expect(view.container.querySelector('[data-slot="markdown"]')).not.toBeNull(), {
    timeout: 20_000,
  });
  return view;
}

const opened = () => host.callsOf("plugin:opener|open_url").map((call) => call.args.url);

describe("MarkdownMessage", { timeout: 30_000 }, () => {
  it("shows the text before the renderer has loaded", () => {
    render(<MarkdownMessage>{"**Hello** there"}</MarkdownMessage>);
    expect(screen.getByText("**Hello** there")).toBeInTheDocument();
  });

  it("renders hostile answers inert: no script, no image load, no link but the web ones", async () => {
    const { container } = await renderAnswer(HOSTILE);
    expect(container.querySelector("script, img, iframe, [onerror]")).toBeNull();
    expect(container.textContent).toContain("<script>");
    const hrefs = [...container.querySelectorAll("a[href]")].map((link) => link.getAttribute("href"));
    expect(hrefs).toEqual(["https://tracker.example/pixel.png?q=secret"]);
    for (const label of ["run", "file", "data", "blob"]) {
      expect(screen.getByText(new RegExp(`^${label}\\b`)).closest("a")).toBeNull();
    }
    expect((window as { ran?: boolean }).ran).toBeUndefined();
  });

  it("opens a web link through the system and stays on the page", async () => {
    await renderAnswer("See [the docs](https://example.com/docs) or [call us](tel:+4930123).");
    const click = new MouseEvent("click", { bubbles: true, cancelable: true, button: 0 });
    screen.getByText("the docs").dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    fireEvent.click(screen.getByText("call us"));
    await vi.waitFor(() => expect(opened()).toEqual(["https://example.com/docs", "tel:+4930123"]));
  });

  it('logs "Failed to open URL:" when the system cannot open a link', async () => {
    host.fail("plugin:opener|open_url", "No handler");
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await renderAnswer("[site](https://example.com)");
    fireEvent.click(screen.getByText("site"));
    await vi.waitFor(() => expect(log).toHaveBeenCalledWith("Failed to open URL:", "No handler"));
  });

  it("does not highlight a finished code block again while the answer grows after it", async () => {
    const highlight = vi.spyOn(shikiHighlighter, "highlight");
    const start = "```ts\nconst seats = 10;\n```\n\nThat";
    const view = await renderAnswer(start);
    await vi.waitFor(() => expect(highlight).toHaveBeenCalled());
    const before = highlight.mock.calls.length;
    let text = start;
    for (const piece of [" covers", " the team", " for a year."]) {
      text += piece;
      view.rerender(<MarkdownMessage>{text}</MarkdownMessage>);
      await screen.findByText(text.slice(text.indexOf("That")));
    }
    expect(highlight.mock.calls.length).toBe(before);
  });
});
