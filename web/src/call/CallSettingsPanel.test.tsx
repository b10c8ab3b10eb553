import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";

import { DEFAULT_VAD_CONFIG, type VadConfig } from "@/call/callSettings";
import { CallSettingsPanel } from "@/call/CallSettingsPanel";
import { findSystemPromptTemplate, SystemPromptTemplates } from "@/call/systemPromptTemplates";
import { activePreset, silenceSeconds } from "@/call/vadPresets";

/** A record away from every default, so that a control that sends a default by mistake shows. */
const TUNED: VadConfig = {
  enabled: true,
  hop_size: 512,
  sensitivity_rms: 0.0125,
  peak_threshold: 0.05,
  silence_chunks: 60,
  min_speech_chunks: 3,
  pre_speech_chunks: 20,
  noise_gate_threshold: 0.0035,
  max_recording_duration_secs: 120,
};

function renderPanel(vadConfig: VadConfig, changes: Partial<Parameters<typeof CallSettingsPanel>[0]> = {}) {
  const onUpdateVadConfig = vi.fn<(config: VadConfig) => Promise<string>>(() => Promise.resolve(""));
  const setContextContent = vi.fn();
  render(
    <CallSettingsPanel
      vadConfig={vadConfig}
      onUpdateVadConfig={onUpdateVadConfig}
      useSystemPrompt={false}
      setUseSystemPrompt={vi.fn()}
      contextContent=""
      setContextContent={setContextContent}
      {...changes}
    />,
  );
  fireEvent.click(screen.getByRole("button", { name: "Settings" }));
  return { onUpdateVadConfig, setContextContent };
}

function openAdvanced() {
  fireEvent.click(screen.getByRole("button", { name: "Advanced Settings" }));
}

function sent(update: { mock: { calls: [VadConfig][] } }): VadConfig[] {
  return update.mock.calls.map(([config]) => config);
}

function slide(label: string, key: string) {
  fireEvent.keyDown(within(screen.getByLabelText(label)).getByRole("slider"), { key });
}

describe("sensitivity presets", { timeout: 30_000 }, () => {
  it.each([
    ["the Normal values", 0.012, 0.003, "Normal"],
    ["both values within 0.001 of Normal", 0.0125, 0.0035, "Normal"],
    ["the Low values", 0.015, 0.005, "Low"],
    ["the High values", 0.008, 0.002, "High"],
    ["only the sensitivity near Normal", 0.012, 0.0045, undefined],
    ["values between presets", 0.01, 0.003, undefined],
  ])("%s match %s", (_, sensitivity_rms, noise_gate_threshold, label) => {
    expect(activePreset({ ...DEFAULT_VAD_CONFIG, sensitivity_rms, noise_gate_threshold })?.label).toBe(label);
  });

  it("marks the matching preset, describes it, and sends only the two preset values", () => {
    const { onUpdateVadConfig } = renderPanel(TUNED);
    expect(screen.getByRole("button", { name: "Normal" })).toHaveAttribute("aria-pressed", "true");
    expect(screen.getByText("Balanced for typical conversations")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "High" }));
    expect(sent(onUpdateVadConfig)).toEqual([
      { ...TUNED, sensitivity_rms: 0.008, noise_gate_threshold: 0.002 },
    ]);
  });

  it("says custom when no preset matches", () => {
    renderPanel({ ...TUNED, sensitivity_rms: 0.01 });
    expect(screen.getByText("Custom sensitivity values")).toBeInTheDocument();
    expect(screen.queryByRole("button", { pressed: true })).not.toBeInTheDocument();
  });
});

describe("manual mode's longest recording", { timeout: 30_000 }, () => {
  it.each([
    [60, "1 min"],
    [90, "2 min"],
    [120, "2 min"],
    [150, "3 min"],
    [180, "3 min"],
  ])("%i s reads %s", (seconds, text) => {
    renderPanel({ ...TUNED, enabled: false, max_recording_duration_secs: seconds });
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByText("Speech Sensitivity")).not.toBeInTheDocument();
  });

  it.each([
    [60, "ArrowRight", 90],
    [90, "ArrowRight", 120],
    [150, "ArrowRight", 180],
    [120, "ArrowLeft", 90],
    [180, "Home", 60],
    [60, "End", 180],
  ])("from %i s, %s sends %i s", (seconds, key, expected) => {
    const { onUpdateVadConfig } = renderPanel({
      ...TUNED,
      enabled: false,
      max_recording_duration_secs: seconds,
    });
    slide("Max Recording Duration", key);
    expect(sent(onUpdateVadConfig)).toEqual([
      { ...TUNED, enabled: false, max_recording_duration_secs: expected },
    ]);
  });
});

describe("advanced settings", { timeout: 30_000 }, () => {
  it("shows the raw values with one decimal and the silence in seconds at 44.1 kHz", () => {
    renderPanel({ ...DEFAULT_VAD_CONFIG });
    openAdvanced();
    expect(silenceSeconds(DEFAULT_VAD_CONFIG)).toBe("1.0");
    const shown = (label: string) => screen.getByText(label).parentElement?.lastElementChild?.textContent;
    expect(shown("Speech Sensitivity (Raw)")).toBe("12.0");
    expect(shown("Silence Duration")).toBe("1.0s");
    expect(shown("Noise Gate")).toBe("3.0");
  });

  it.each([
    ["Speech Sensitivity (Raw)", "ArrowRight", { sensitivity_rms: 0.013 }],
    ["Speech Sensitivity (Raw)", "Home", { sensitivity_rms: 0.001 }],
    ["Speech Sensitivity (Raw)", "End", { sensitivity_rms: 0.02 }],
    ["Silence Duration", "ArrowRight", { silence_chunks: 65 }],
    ["Silence Duration", "End", { silence_chunks: 180 }],
    ["Noise Gate", "Home", { noise_gate_threshold: 0 }],
    ["Noise Gate", "End", { noise_gate_threshold: 0.01 }],
  ])("%s on %s sends %o and keeps the rest", (label, key, change) => {
    const { onUpdateVadConfig } = renderPanel(TUNED);
    openAdvanced();
    slide(label, key);
    const [config] = sent(onUpdateVadConfig);
    expect(config).toEqual({ ...TUNED, ...change });
  });

  it("offers only the noise gate in manual mode, and Reset keeps the mode", () => {
    const { onUpdateVadConfig } = renderPanel({ ...TUNED, enabled: false });
    openAdvanced();
    expect(screen.queryByText("Silence Duration")).not.toBeInTheDocument();
    expect(screen.queryByText("Speech Sensitivity (Raw)")).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Reset to Defaults" }));
    expect(sent(onUpdateVadConfig)).toEqual([{ ...DEFAULT_VAD_CONFIG, enabled: false }]);
  });

  it("shows the host's refusal of a record until a record is taken", async () => {
    const stored = { ...TUNED, hop_size: 0 };
    const onUpdateVadConfig = vi
      .fn<(config: VadConfig) => Promise<string>>()
      .mockResolvedValueOnce("Invalid hop_size: must be at least 1")
      .mockResolvedValueOnce("");
    renderPanel(stored, { onUpdateVadConfig });
    fireEvent.click(screen.getByRole("button", { name: "Low" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Invalid hop_size: must be at least 1");
    openAdvanced();
    fireEvent.click(screen.getByRole("button", { name: "Reset to Defaults" }));
    await vi.waitFor(() => expect(screen.queryByRole("alert")).not.toBeInTheDocument());
  });
});

describe("AI context", { timeout: 30_000 }, () => {
  it("says where the prompt comes from and hides the custom context while the system prompt is used", () => {
    renderPanel(TUNED, { useSystemPrompt: true });
    expect(screen.getByText("Using default prompt from settings")).toBeInTheDocument();
    expect(
      screen.queryByPlaceholderText("Enter custom system prompt and context..."),
    ).not.toBeInTheDocument();
  });

  it("edits the context on every keystroke and fills a template, the same one again too", async () => {
    function Stateful() {
      const [contextContent, setContextContent] = useState("");
      return (
        <CallSettingsPanel
          vadConfig={TUNED}
          onUpdateVadConfig={() => Promise.resolve("")}
          useSystemPrompt={false}
          setUseSystemPrompt={() => {}}
          contextContent={contextContent}
          setContextContent={setContextContent}
        />
      );
    }
    render(<Stateful />);
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(screen.getByText("Using custom context below")).toBeInTheDocument();
    const field = screen.getByPlaceholderText("Enter custom system prompt and context...");
    await userEvent.type(field, "Hi");
    expect(field).toHaveValue("Hi");

    const meeting = findSystemPromptTemplate("meeting_assistant")?.prompt;
    for (let round = 0; round < 2; round++) {
      await userEvent.click(screen.getByRole("combobox", { name: "Templates" }));
      expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual(
        SystemPromptTemplates.map(({ name }) => name),
      );
      await userEvent.click(screen.getByRole("option", { name: "Meeting Assistant" }));
      expect(field).toHaveValue(meeting);
      expect(screen.getByRole("combobox", { name: "Templates" })).toHaveTextContent("Templates");
      await userEvent.clear(field);
    }
  });
});

describe("SystemPromptTemplates", () => {
  it("holds eight prompts, some lines ending in a blank, found only by their ids", () => {
    expect(SystemPromptTemplates.map(({ id }) => id)).toEqual([
      "real_time_translator",
      "meeting_assistant",
      "interview_assistant",
      "technical_interview",
      "presentation_coach",
      "learning_assistant",
      "customer_call_helper",
      "general_assistant",
    ]);
    expect(findSystemPromptTemplate("real_time_translator")?.prompt).toBe(
      [
        "You are a real-time translation assistant. Listen to system audio and provide instant, accurate translations. Be concise and quick.",
        "",
        "[ADD YOUR TRANSLATION SETTINGS HERE]",
        "- From language: ",
        "- To language: ",
        "- Context/Domain: (business, casual, technical, etc.)",
        "",
        "Provide immediate translations of what you hear. Keep responses short and clear for quick reading.",
      ].join("\n"),
    );
    expect(findSystemPromptTemplate("Real-time Translator")).toBeUndefined();
  });
});
