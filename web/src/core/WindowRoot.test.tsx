import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { captureError } from "@/core/errorReporter";
import { WindowRoot } from "@/core/WindowRoot";
import { answerAppStart } from "@test/appHost";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

vi.mock("@/core/errorReporter", () => ({ captureError: vi.fn() }));

function openWindow(label: string, path: string) {
  window.history.replaceState(null, "", path);
  return render(<WindowRoot label={label} />);
}

function pages() {
  return [...document.querySelectorAll("[data-page]")].map((page) => page.getAttribute("data-page"));
}

// The call pages load on first visit; under a loaded machine that can take a while.
const LAZY_PAGE = { timeout: 10_000 };

let host: FakeHost;
let removeHost: () => void;

// The main windows' application context talks to the host as soon as it mounts.
beforeEach(() => {
  host = new FakeHost();
  answerAppStart(host);
  removeHost = installFakeHost(host);
});

afterEach(() => {
  removeHost();
  vi.restoreAllMocks();
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.removeAttribute("style");
});

describe("WindowRoot", () => {
  it.each([
    ["capture-overlay-2", 2],
    ["capture-overlay-x", 0],
  ])("gives %s only the selection of monitor %i: no theme, no router", async (label, monitorIndex) => {
    host.answer("capture_selected_area", "");
    const { container } = openWindow(label, "/chats");
    expect(pages()).toEqual([]);
    expect(document.querySelector("[data-layout]")).toBeNull();
    expect(document.documentElement.className).toBe("");
    const layer = container.querySelector("[data-slot=area-capture-overlay]")!;
    fireEvent.mouseDown(layer, { clientX: 0, clientY: 0 });
    fireEvent.mouseUp(layer, { clientX: 20, clientY: 20 });
    await waitFor(() =>
      expect(host.callsOf("capture_selected_area").map(({ args }) => args.monitorIndex)).toEqual([
        monitorIndex,
      ]),
    );
  });

  it("gives the overlay window at / the overlay bar outside the dashboard layout, themed", () => {
    openWindow("main", "/");
    expect(pages()).toEqual(["OverlayBar"]);
    expect(document.querySelector("[data-layout]")).toBeNull();
    expect(document.documentElement.className).toBe("dark");
  });

  // The overlay is a see-through window whose partial repaints pile up; the dashboard is not.
  it.each([
    ["main", "/", "1", "none"],
    ["dashboard", "/chats", "0.9", "blur(12px)"],
  ])("gives %s at %s panels of opacity %s and backdrop %s", (label, path, opacity, blur) => {
    openWindow(label, path);
    const style = document.documentElement.style;
    expect([style.getPropertyValue("--opacity"), style.getPropertyValue("--backdrop-blur")]).toEqual([
      opacity,
      blur,
    ]);
  });

  it("gives the dashboard at /chats the call sessions inside the dashboard layout", async () => {
    openWindow("dashboard", "/chats");
    const title = await screen.findByText("All Call Session", {}, LAZY_PAGE);
    expect(title.closest('[data-layout="DashboardLayout"]')).not.toBeNull();
  });

  it.each(["/chats/view/conv_1700000000000_abc", "/calls/view/conv_1700000000000_abc"])(
    "opens the transcript page for the conversation at %s",
    async (path) => {
      openWindow("dashboard", path);
      expect(await screen.findByText("Call Transcript", {}, LAZY_PAGE)).toBeInTheDocument();
      expect(await screen.findByText("No transcript yet", {}, LAZY_PAGE)).toBeInTheDocument();
    },
  );

  it("renders nothing for a path without a route", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { container } = openWindow("dashboard", "/no-such-page");
    expect(container).toBeEmptyDOMElement();
  });

  it.each([
    ["main", "Oops! Something went wrong. Click reload to restart the app."],
    ["dashboard", "Something unexpected happened"],
  ])(
    "replaces the whole %s window with its crash view when rendering fails, and reports it",
    (label, text) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      const failure = new DOMException("The operation is insecure.", "SecurityError");
      vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
        throw failure;
      });
      const { container } = openWindow(label, "/");
      expect(container.children).toHaveLength(1);
      expect(screen.getByRole("alert")).toHaveTextContent(text);
      expect(captureError).toHaveBeenCalledWith(failure);
    },
  );

  it("shows a failed selection window as the one line Something went wrong, and reports it", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = new Error("listener refused");
    vi.spyOn(document.body, "addEventListener").mockImplementation(() => {
      throw failure;
    });
    const { container } = openWindow("capture-overlay-1", "/");
    expect(container.innerHTML).toBe('<p role="alert">Something went wrong</p>');
    expect(captureError).toHaveBeenCalledWith(failure);
  });
});
