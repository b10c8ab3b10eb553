import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { type Settings, useSettings } from "@/core/useSettings";
import { answerAppStart } from "@test/appHost";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

const CUSTOM_STT = {
  id: "custom-stt-1",
  curl: "curl https://stt.example/{{REGION}} -H 'X-Key: {{API_KEY}}' -F file={{AUDIO}} -F region={{REGION}}",
  responseContentPath: "text",
  streaming: false,
};

let removeHost: () => void;

beforeEach(() => {
  const host = new FakeHost();
  answerAppStart(host);
  removeHost = installFakeHost(host, "dashboard");
  localStorage.setItem("curl_custom_speech_providers", JSON.stringify([CUSTOM_STT]));
});

afterEach(() => {
  removeHost();
  localStorage.clear();
});

async function renderSettings() {
  const rendered = renderHook(() => useSettings(), {
    wrapper: ({ children }: { children: ReactNode }) => <AppProvider>{children}</AppProvider>,
  });
  await waitFor(() => expect(rendered.result.current.allSttProviders.at(-1)?.id).toBe("custom-stt-1"));
  return rendered;
}

describe("useSettings variables", () => {
  it("lists the selected templates' own placeholders, lower-case key and name, first appearance, no repeats", async () => {
    const { result } = await renderSettings();
    expect(result.current.variables).toEqual([]);
    act(() => result.current.onSetSelectedAIProvider({ provider: "openai", variables: {} }));
    act(() => result.current.onSetSelectedSttProvider({ provider: "custom-stt-1", variables: {} }));
    expect(result.current.variables).toEqual([
      { key: "api_key", value: "API_KEY" },
      { key: "model", value: "MODEL" },
    ]);
    expect(result.current.sttVariables).toEqual([
      { key: "region", value: "REGION" },
      { key: "api_key", value: "API_KEY" },
    ]);
  });

  it("keeps the list for an empty id and follows the next real one", async () => {
    const { result } = await renderSettings();
    act(() => result.current.onSetSelectedSttProvider({ provider: "custom-stt-1", variables: {} }));
    act(() => result.current.onSetSelectedSttProvider({ provider: "", variables: {} }));
    expect(result.current.sttVariables.map((variable) => variable.key)).toEqual(["region", "api_key"]);
    act(() => result.current.onSetSelectedSttProvider({ provider: "openai-whisper", variables: {} }));
    expect(result.current.sttVariables.map((variable) => variable.key)).toEqual(["api_key", "model"]);
  });
});

describe("useSettings screenshot setters", () => {
  it.each([
    ["mode", (settings: Settings) => settings.handleScreenshotModeChange("auto"), { mode: "auto" }],
    [
      "prompt",
      (settings: Settings) => settings.handleScreenshotPromptChange("Summarise"),
      { autoPrompt: "Summarise" },
    ],
    [
      "enabled flag",
      (settings: Settings) => settings.handleScreenshotEnabledChange(false),
      { enabled: false },
    ],
  ])("the %s setter changes one member, in the context and stored whole", async (_name, change, member) => {
    const { result } = await renderSettings();
    const expected = { ...result.current.screenshotConfiguration, ...member };
    act(() => change(result.current));
    expect(result.current.screenshotConfiguration).toEqual(expected);
    expect(JSON.parse(localStorage.getItem("screenshot_config") ?? "null")).toEqual(expected);
  });
});
