import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";

import { DashboardLayout } from "@/dashboard/DashboardLayout";
import { navigationItems } from "@/dashboard/navigation";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

vi.mock("@/core/errorReporter", () => ({ captureError: vi.fn() }));

const host = fakeHostPerTest("dashboard");

afterEach(() => vi.restoreAllMocks());

function Broken(): never {
  throw new Error("page failed");
}

function renderDashboard(path: string) {
  const router = createMemoryRouter(
    [
      {
        element: <DashboardLayout />,
        children: [
          { path: "/chats", element: <p>call sessions</p> },
          { path: "/chats/view/:id", element: <p>transcript</p> },
          { path: "/calls/view/:id", element: <p>transcript</p> },
          { path: "/settings", element: <p>settings</p> },
          { path: "/dashboard", element: <p>usage</p> },
          { path: "/broken", element: <Broken /> },
        ],
      },
    ],
    { initialEntries: [path] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

function highlighted() {
  const nav = screen.getByRole("navigation", { name: "Main" });
  return within(nav)
    .queryAllByRole("button")
    .filter((item) => item.getAttribute("aria-current") === "page")
    .map((item) => item.textContent);
}

describe("navigation", () => {
  it("lists the items in order", () => {
    host().answer("get_app_version", "0.1.9");
    renderDashboard("/chats");
    const nav = screen.getByRole("navigation", { name: "Main" });
    expect(
      within(nav)
        .getAllByRole("button")
        .map((item) => item.textContent),
    ).toEqual(["Call session", "Sales Companion", "Business Setup", "App settings", "API Key"]);
    expect(navigationItems.map((item) => item.route)).toEqual([
      "/chats",
      "/ai-employee",
      "/business-settings",
      "/settings",
      "/dev-space",
    ]);
  });

  it.each([
    ["/chats", ["Call session"]],
    ["/chats/view/conv_1", ["Call session"]],
    ["/calls/view/conv_1", []],
    ["/settings", ["App settings"]],
    ["/dashboard", []],
  ])("on %s highlights %j", (path, expected) => {
    host().answer("get_app_version", "0.1.9");
    renderDashboard(path);
    expect(highlighted()).toEqual(expected);
  });

  it("moves to the item's route on a click, and the head leads to /dashboard", async () => {
    host().answer("get_app_version", "0.1.9");
    const router = renderDashboard("/chats");
    fireEvent.click(screen.getByRole("button", { name: "App settings" }));
    await waitFor(() => expect(router.state.location.pathname).toBe("/settings"));
    expect(screen.getByText("settings")).toBeInTheDocument();
    fireEvent.click(screen.getByText("Talvo AI"));
    await waitFor(() => expect(router.state.location.pathname).toBe("/dashboard"));
  });
});

describe("version", () => {
  it.each([
    ["the host's version", (h: ReturnType<typeof host>) => h.answer("get_app_version", "0.1.9"), "(v0.1.9)"],
    [
      "Unknown when the host cannot say",
      (h: ReturnType<typeof host>) => h.fail("get_app_version", "boom"),
      "(vUnknown)",
    ],
  ])("shows %s", async (_, prepare, text) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    prepare(host());
    renderDashboard("/chats");
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it("shows Loading... while the host has not answered", () => {
    host().answer("get_app_version", () => new Promise(() => {}));
    renderDashboard("/chats");
    expect(screen.getByText("Loading...")).toBeInTheDocument();
  });
});

describe("footer", () => {
  it("quits through exit_app", async () => {
    host().answer("get_app_version", "0.1.9").answer("exit_app", null);
    renderDashboard("/chats");
    fireEvent.click(screen.getByRole("button", { name: "Quit Talvero" }));
    await waitFor(() => expect(host().callsOf("exit_app")).toHaveLength(1));
  });

  it("opens the links in the system browser, in their order", async () => {
    host().answer("get_app_version", "0.1.9").answer("plugin:opener|open_url", null);
    renderDashboard("/chats");
    const titles = ["Website", "Github", "Buy Me a Coffee", "Follow on X"];
    expect(titles.map((title) => screen.getByTitle(title).tagName)).toEqual(titles.map(() => "BUTTON"));
    fireEvent.click(screen.getByTitle("Buy Me a Coffee"));
    await waitFor(() =>
      expect(
        host()
          .callsOf("plugin:opener|open_url")
          .map((call) => call.args),
      ).toEqual([{ url: "https://www.buymeacoffee.com/" }]),
    );
  });
});

describe("frame", () => {
  it("lays a 40-pixel drag strip above the sidebar", () => {
    host().answer("get_app_version", "0.1.9");
    renderDashboard("/chats");
    const strip = document.querySelector('[data-talvero-drag-region="true"]');
    expect(strip).toHaveClass("h-10", "absolute", "top-0");
    expect(document.querySelector("aside")).toHaveClass("w-56");
  });

  it("shows the crash screen for a failing page, and the page again after a route change", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    host().answer("get_app_version", "0.1.9");
    const router = renderDashboard("/broken");
    expect(screen.getByRole("heading", { name: "Oops!" })).toBeInTheDocument();
    await act(() => router.navigate("/settings"));
    expect(screen.getByText("settings")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
