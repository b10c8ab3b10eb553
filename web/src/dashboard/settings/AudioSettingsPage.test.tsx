import { render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { AudioSettingsPage } from "@/dashboard/settings/AudioSettingsPage";

afterEach(() => vi.restoreAllMocks());

function hintParagraphs() {
  return [...document.querySelectorAll("[data-slot=device-hints] p")].map(
    (paragraph) => paragraph.textContent,
  );
}

describe("AudioSettingsPage", () => {
  it("has its title and description", () => {
    render(<AudioSettingsPage />);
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
    render(<AudioSettingsPage />);
    expect(hintParagraphs()).toEqual([
      `⚠️ If selected devices don't work: Please verify your default system audio settings. Go to ${microphone} for microphone and ${speakers} for speakers/headphones. Ensure the correct devices are set as default in your operating system.`,
      "Note: If the selected device fails or is unavailable, Talvo will automatically fall back to your system's default audio devices.",
    ]);
    expect(screen.getByText(microphone).tagName).toBe("STRONG");
  });
});
