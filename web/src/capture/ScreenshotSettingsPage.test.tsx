import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { ScreenshotSettingsPage } from "@/capture/ScreenshotSettingsPage";
import { AppProvider } from "@/core/AppProvider";
import { answerAppStart } from "@test/appHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

vi.mock("posthog-js", () => ({ default: { init: vi.fn(), identify: vi.fn(), capture: vi.fn() } }));

const host = fakeHostPerTest("dashboard");

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

function openPage(stored?: object) {
  if (stored) localStorage.setItem("screenshot_config", JSON.stringify(stored));
  answerAppStart(host());
  render(
    <AppProvider>
      <ScreenshotSettingsPage />
    </AppProvider>,
  );
}

const choice = (name: string) => screen.getByRole("combobox", { name });

async function choose(name: string, option: string) {
  fireEvent.keyDown(choice(name), { key: "Enter" });
  fireEvent.click(await screen.findByRole("option", { name: option }));
}

const stored = () => JSON.parse(localStorage.getItem("screenshot_config") ?? "null") as unknown;

const tip = () => screen.getByText("Tip:").parentElement?.textContent;

// The first render loads the app context and the kit's selects, which takes a while on a busy machine.
describe("ScreenshotSettingsPage", { timeout: 15_000 }, () => {
  it("shows the defaults while nothing is stored, and stores nothing", () => {
    openPage();
    expect(screen.getByText("Screenshot")).toBeInTheDocument();
    expect(screen.getByText("Manage your screenshot settings")).toBeInTheDocument();
    expect(choice("Capture Method")).toHaveTextContent("Screenshot Mode");
    expect(choice("Processing Mode")).toHaveTextContent("Manual Mode");
    expect(
      screen.getByText("Screenshot Mode: Quickly capture the entire screen with one click."),
    ).toBeInTheDocument();
    expect(screen.queryByText("Auto Prompt")).toBeNull();
    expect(tip()).toBe(
      "Tip: Screenshot mode captures the full screen with one click. Auto mode is great for quick analysis, manual mode gives you more control.",
    );
    expect(stored()).toBeNull();
  });

  it("reads a stored configuration without `enabled` as area selection", () => {
    openPage({ mode: "manual", autoPrompt: "Read it" });
    expect(choice("Capture Method")).toHaveTextContent("Selection Mode");
    expect(
      screen.getByText("Selection Mode: Click and drag to select a specific area to capture."),
    ).toBeInTheDocument();
    expect(tip()).toContain("Tip: Selection mode lets you choose specific areas to capture.");
  });

  it.each([
    [{ mode: "sometimes", enabled: true }, "Screenshot Mode", "Manual Mode"],
    [{ mode: 7, autoPrompt: 7, enabled: "yes" }, "Selection Mode", "Manual Mode"],
    [{ mode: "auto", enabled: true }, "Screenshot Mode", "Auto Mode"],
    [["auto"], "Screenshot Mode", "Manual Mode"],
  ])("reads the stored %j as %s and %s", (config, method, processing) => {
    openPage(config);
    expect(choice("Capture Method")).toHaveTextContent(method);
    expect(choice("Processing Mode")).toHaveTextContent(processing);
  });

  it("switches to Auto Mode with the default prompt, storing the whole configuration", async () => {
    openPage();
    await choose("Processing Mode", "Auto Mode");
    expect(choice("Processing Mode")).toHaveTextContent("Auto Mode");
    expect(
      screen.getByText(
        "Screenshots will be automatically submitted to AI using your custom prompt. No manual intervention required. only one screenshot can be submitted at a time.",
      ),
    ).toBeInTheDocument();
    const prompt = screen.getByLabelText("Auto Prompt");
    expect(prompt).toHaveValue("Analyze this screenshot and provide insights");
    expect(prompt).toHaveAttribute("placeholder", "Enter prompt for automatic screenshot analysis...");
    expect(
      screen.getByText("This prompt will be used automatically when screenshots are taken"),
    ).toBeInTheDocument();
    expect(stored()).toEqual({
      mode: "auto",
      autoPrompt: "Analyze this screenshot and provide insights",
      enabled: true,
    });
  });

  it("stores every keystroke of the prompt and the capture method, each change on top of the last", async () => {
    openPage({ mode: "auto", autoPrompt: "Read the slide", enabled: true });
    const prompt = screen.getByLabelText("Auto Prompt");
    fireEvent.change(prompt, { target: { value: "Read the slides" } });
    expect(stored()).toEqual({ mode: "auto", autoPrompt: "Read the slides", enabled: true });
    await choose("Capture Method", "Selection Mode");
    expect(stored()).toEqual({ mode: "auto", autoPrompt: "Read the slides", enabled: false });
    expect(choice("Capture Method")).toHaveTextContent("Selection Mode");
  });
});
