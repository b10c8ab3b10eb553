import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import {
  type ScreenshotConfig,
  type SelectedProvider,
  type SettingsSource,
  type TemplateVariable,
  useSettings,
} from "@/core/useSettings";

const RESERVED = new Set(["SYSTEM_PROMPT", "TEXT", "IMAGE", "AUDIO"]);

// Stands in for the template engine's variable names: distinct {{NAME}} placeholders, reserved ones left out.
function extractVariables(template: string): TemplateVariable[] {
  const names = [...template.matchAll(/\{\{([A-Z_]+)\}\}/g)].map((match) => match[1] ?? "");
  return [...new Set(names)]
    .filter((name) => !RESERVED.has(name))
    .map((name) => ({ key: name.toLowerCase(), value: name }));
}

const aiProviders = [
  { id: "openai", curl: "curl -H 'Bearer {{API_KEY}}' -d '{{MODEL}} {{SYSTEM_PROMPT}} {{TEXT}} {{MODEL}}'" },
  { id: "ollama", curl: "curl http://127.0.0.1:11434 -d '{{MODEL}} {{TEXT}} {{IMAGE}}'" },
];
const sttProviders = [
  { id: "whisper", curl: "curl -F file={{AUDIO}} -H '{{API_KEY}}' -F region={{REGION}}" },
];

function source(ai: string, stt = "", screenshot?: ScreenshotConfig): SettingsSource {
  const selected = (provider: string): SelectedProvider => ({ provider, variables: {} });
  return {
    screenshotConfiguration: screenshot ?? { mode: "manual", autoPrompt: "Describe it", enabled: true },
    setScreenshotConfiguration: vi.fn(),
    allAiProviders: aiProviders,
    allSttProviders: sttProviders,
    selectedAIProvider: selected(ai),
    selectedSttProvider: selected(stt),
    onSetSelectedAIProvider: vi.fn(),
    onSetSelectedSttProvider: vi.fn(),
  };
}

afterEach(() => localStorage.clear());

describe("useSettings variables", () => {
  it("lists the selected templates' own placeholders, lower-case key and name, first appearance, no repeats", () => {
    const { result } = renderHook(() => useSettings(source("openai", "whisper"), extractVariables));
    expect(result.current.variables).toEqual([
      { key: "api_key", value: "API_KEY" },
      { key: "model", value: "MODEL" },
    ]);
    expect(result.current.sttVariables).toEqual([
      { key: "api_key", value: "API_KEY" },
      { key: "region", value: "REGION" },
    ]);
  });

  it("starts empty while nothing is selected", () => {
    const { result } = renderHook(() => useSettings(source(""), extractVariables));
    expect(result.current.variables).toEqual([]);
    expect(result.current.sttVariables).toEqual([]);
  });

  it("follows a change of the selected id, and keeps the list for an empty or unknown id", () => {
    const { result, rerender } = renderHook(({ ai }) => useSettings(source(ai), extractVariables), {
      initialProps: { ai: "openai" },
    });
    rerender({ ai: "ollama" });
    expect(result.current.variables).toEqual([{ key: "model", value: "MODEL" }]);
    rerender({ ai: "" });
    expect(result.current.variables).toEqual([{ key: "model", value: "MODEL" }]);
    rerender({ ai: "not-a-provider" });
    expect(result.current.variables).toEqual([{ key: "model", value: "MODEL" }]);
    rerender({ ai: "openai" });
    expect(result.current.variables.map((variable) => variable.key)).toEqual(["api_key", "model"]);
  });
});

describe("useSettings screenshot setters", () => {
  it.each([
    [
      "mode",
      (settings: ReturnType<typeof useSettings>) => settings.handleScreenshotModeChange("auto"),
      { mode: "auto" },
    ],
    [
      "prompt",
      (settings: ReturnType<typeof useSettings>) => settings.handleScreenshotPromptChange("Summarise"),
      { autoPrompt: "Summarise" },
    ],
    [
      "enabled flag",
      (settings: ReturnType<typeof useSettings>) => settings.handleScreenshotEnabledChange(false),
      { enabled: false },
    ],
  ])(
    "the %s setter changes one member, sets it in the context and stores the whole record",
    (_name, change, member) => {
      const app = source("");
      const { result } = renderHook(() => useSettings(app, extractVariables));
      act(() => change(result.current));
      const expected = { ...app.screenshotConfiguration, ...member };
      expect(app.setScreenshotConfiguration).toHaveBeenCalledWith(expected);
      expect(JSON.parse(localStorage.getItem("screenshot_config") ?? "null")).toEqual(expected);
    },
  );

  it("hands the context's members on unchanged", () => {
    const app = source("openai");
    const { result } = renderHook(() => useSettings(app, extractVariables));
    expect(result.current).toMatchObject(app);
  });
});
