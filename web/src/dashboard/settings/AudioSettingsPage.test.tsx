import { render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AppContext } from "@/core/appContext";
import { AudioSettingsPage } from "@/dashboard/settings/AudioSettingsPage";
import { appContextValue } from "@test/appContextValue";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");

beforeEach(() => host().answer("get_input_devices", []).answer("get_output_devices", []));
afterEach(() => vi.restoreAllMocks());

function renderPage() {
  return render(
    <AppContext.Provider value={appContextValue()}>
      <AudioSettingsPage />
    </AppContext.Provider>,
  );
}

function hintParagraphs() {
  return [...document.querySelectorAll("[data-slot=device-hints] p")].map(
    (paragraph) => paragraph.textContent,
  );
}

describe("AudioSettingsPage", () => {
  it("has its title and description", () => {
    renderPage();
    expect(screen.getByText("Audio Settings")).toBeInTheDocument();
    expect(
      screen.getByText(
        "Configure your audio input and output devices for voice interaction and system audio capture.",
      ),
    ).toBeInTheDocument();
  });

  it.each([
    ["Linux x86_64", "Sound Settings → Input Devices", "Sound Settings → Output Devices"],
    ["MacIntel", "System Preferences → Sound → Input", "System Preferences → Sound → Output"],
    ["Win32", "Settings → System → Sound → Input", "Settings → System → Sound → Output"],
  ])("on %s names the system's own sound settings", (platform, microphone, speakers) => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
    renderPage();
    expect(hintParagraphs()).toEqual([
      `⚠️ If selected devices don't work: Please verify your default system audio settings. Go to ${microphone} for microphone and ${speakers} for speakers/headphones. Ensure the correct devices are set as default in your operating system.`,
      "Note: If the selected device fails or is unavailable, Talvo will automatically fall back to your system's default audio devices.",
    ]);
    expect(screen.getByText(microphone).tagName).toBe("STRONG");
  });

  it("puts the device choice above the hints", async () => {
    renderPage();
    const devices = document.getElementById("audio");
    const hints = document.querySelector("[data-slot=device-hints]");
    expect(devices?.compareDocumentPosition(hints!)).toBe(Node.DOCUMENT_POSITION_FOLLOWING);
    expect(await screen.findByText("No output devices found")).toBeInTheDocument();
  });
});
