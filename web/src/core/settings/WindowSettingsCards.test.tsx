import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { WindowSettingsCards } from "@/core/settings/WindowSettingsCards";
import { StorageKeys } from "@/core/storageKeys";
import { ThemeProvider } from "@/core/ThemeProvider";
import { answerAppStart } from "@test/appHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

vi.mock("posthog-js", () => ({ default: { init: vi.fn(), identify: vi.fn(), capture: vi.fn() } }));

const host = fakeHostPerTest("dashboard");

beforeEach(() => {
  answerAppStart(host());
  // The first start's launch-at-login call is not what these tests watch.
  localStorage.setItem(StorageKeys.AUTOSTART_INITIALIZED, "true");
});

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
  document.documentElement.className = "";
});

function stored() {
  return JSON.parse(localStorage.getItem(StorageKeys.CUSTOMIZABLE) ?? "null") as Record<string, unknown>;
}

function card(id: string) {
  return document.getElementById(id)!;
}

async function renderCards() {
  const view = render(
    <ThemeProvider>
      <AppProvider>
        <WindowSettingsCards />
      </AppProvider>
    </ThemeProvider>,
  );
  await waitFor(() => expect(host().callsOf("set_always_on_top").length).toBeGreaterThan(0));
  return view;
}

/** The calls made since `from`, of the commands that the cards' switches lead to. */
function callsSince(from: number) {
  const watched = new Set([
    "set_always_on_top",
    "set_app_icon_visibility",
    "plugin:autostart|enable",
    "plugin:autostart|disable",
  ]);
  return host()
    .calls.slice(from)
    .filter((call) => watched.has(call.cmd))
    .map((call): [string, unknown] => [call.cmd, call.args]);
}

describe("WindowSettingsCards", () => {
  it("shows the defaults in order when nothing is stored", async () => {
    await renderCards();
    expect([...document.querySelectorAll("[data-slot=card]")].map((element) => element.id)).toEqual([
      "theme",
      "autostart",
      "app-icon",
      "always-on-top",
    ]);
    expect(within(card("theme")).getByText("Dark Mode")).toBeInTheDocument();
    expect(within(card("theme")).getByRole("slider")).toHaveAttribute("aria-valuenow", "10");
    expect(within(card("autostart")).getByRole("switch")).toBeChecked();
    expect(within(card("app-icon")).getByRole("switch")).toBeChecked();
    expect(within(card("always-on-top")).getByRole("switch")).not.toBeChecked();
    expect(within(card("always-on-top")).getByText("Enable Always On Top")).toBeInTheDocument();
  });

  it("shows launch at login on for a stored record without it", async () => {
    localStorage.setItem(
      StorageKeys.CUSTOMIZABLE,
      JSON.stringify({
        appIcon: { isVisible: false },
        alwaysOnTop: { isEnabled: true },
        autostart: {},
        cursor: { type: "default" },
      }),
    );
    await renderCards();
    expect(within(card("autostart")).getByRole("switch")).toBeChecked();
    expect(within(card("app-icon")).getByText("Show Icon in Dock/Taskbar")).toBeInTheDocument();
    expect(within(card("app-icon")).getByText("Toggle to make App Icon Visible")).toBeInTheDocument();
  });

  it("turns always on top on: stored, sent, and the switch names Disabled", async () => {
    await renderCards();
    const from = host().calls.length;
    fireEvent.click(within(card("always-on-top")).getByRole("switch"));
    const toggle = await within(card("always-on-top")).findByRole("switch", {
      name: "Toggle to Disabled always on top",
    });
    expect(toggle).toHaveAttribute("title", "Toggle to Disabled always on top");
    expect(
      within(card("always-on-top")).getByText("Window stays above all other applications (default)"),
    ).toBeInTheDocument();
    expect(stored().alwaysOnTop).toEqual({ isEnabled: true });
    await waitFor(() => expect(callsSince(from)).toContainEqual(["set_always_on_top", { enabled: true }]));
  });

  it.each([
    ["always-on-top", "set_always_on_top", "alwaysOnTop", { isEnabled: true }],
    ["app-icon", "set_app_icon_visibility", "appIcon", { isVisible: false }],
  ])("keeps %s switched and stored when the host fails", async (id, command, member, value) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await renderCards();
    host().fail(command, "no window");
    const before = within(card(id)).getByRole("switch").getAttribute("aria-checked");
    fireEvent.click(within(card(id)).getByRole("switch"));
    await waitFor(() => expect(host().callsOf(command).length).toBeGreaterThan(1));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(within(card(id)).getByRole("switch").getAttribute("aria-checked")).not.toBe(before);
    expect(stored()[member]).toEqual(value);
  });

  it("switches launch at login through the autostart plugin", async () => {
    await renderCards();
    const from = host().calls.length;
    fireEvent.click(within(card("autostart")).getByRole("switch"));
    await waitFor(() =>
      expect(callsSince(from).filter(([cmd]) => cmd.startsWith("plugin:autostart"))).toEqual([
        ["plugin:autostart|disable", {}],
      ]),
    );
    expect(within(card("autostart")).getByText("Talvo will not launch automatically")).toBeInTheDocument();
    expect(stored().autostart).toEqual({ isEnabled: false });
  });

  it("springs launch at login back when the plugin fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await renderCards();
    host().fail("plugin:autostart|disable", "cannot write the autostart file");
    fireEvent.click(within(card("autostart")).getByRole("switch"));
    await waitFor(() => expect(host().callsOf("plugin:autostart|disable")).toHaveLength(1));
    await waitFor(() => expect(within(card("autostart")).getByRole("switch")).toBeChecked());
    expect(stored().autostart).toEqual({ isEnabled: true });
  });

  it("chooses the theme from the menu; System shows the dark theme's note", async () => {
    await renderCards();
    const choices: [item: string, label: string, note: string][] = [
      ["Light", "Light Mode", "Using light theme for better visibility in bright environments"],
      ["System", "System", "Using dark theme for comfortable viewing in low light"],
    ];
    for (const [item, label, note] of choices) {
      fireEvent.pointerDown(within(card("theme")).getByRole("button", { name: "Choose theme" }), {
        button: 0,
        ctrlKey: false,
      });
      fireEvent.click(await screen.findByRole("menuitem", { name: item }));
      await waitFor(() => expect(within(card("theme")).getByText(label)).toBeInTheDocument());
      expect(within(card("theme")).getByText(note)).toBeInTheDocument();
    }
    expect(localStorage.getItem(StorageKeys.THEME)).toBe("system");
  });
});
