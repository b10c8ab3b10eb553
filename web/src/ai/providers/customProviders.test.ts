import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { readCustomProviders } from "@/ai/providers/customProviders";
import { CustomSttProviderStore } from "@/ai/providers/customSttProviderStore";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";

const KEY = "curl_custom_speech_providers";
const fields = {
  curl: "curl https://a.example -F f={{AUDIO}}",
  streaming: false,
  responseContentPath: "text",
};

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("readCustomProviders", () => {
  it("drops unreadable templates, marks every entry custom and renames AUDIO_BASE64 in speech entries", () => {
    const stored = JSON.stringify([
      {
        id: "a",
        curl: 'curl https://a.example -d \'{"b64": "{{AUDIO_BASE64}}"}\'',
        responseContentPath: "t",
        streaming: false,
      },
      { id: "b", curl: "curl not-a-url", responseContentPath: "t", streaming: false },
      { id: "c", responseContentPath: "t", streaming: false },
    ]);
    expect(readCustomProviders(stored, "STT")).toEqual([
      {
        id: "a",
        curl: 'curl https://a.example -d \'{"b64": "{{AUDIO}}"}\'',
        responseContentPath: "t",
        streaming: false,
        isCustom: true,
      },
    ]);
    expect(readCustomProviders(stored, "AI")[0]?.curl).toContain("{{AUDIO_BASE64}}");
  });

  it.each([
    ["[]", false],
    ['{"id": "a"}', true],
    ["not json", true],
  ])("reads %s as an empty list (warning: %s)", (stored, warns) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    expect(readCustomProviders(stored, "AI")).toEqual([]);
    expect(warn.mock.calls).toEqual(warns ? [["Failed to parse custom AI providers"]] : []);
  });
});

describe("CustomSttProviderStore", () => {
  it("adds, updates and removes entries, keeping only custom ones with an id", () => {
    vi.spyOn(Date, "now").mockReturnValue(1700000000000);
    const added = CustomSttProviderStore.addCustomSttProvider(fields);
    expect(added).toEqual({ ...fields, id: "custom-stt-1700000000000", isCustom: true });

    localStorage.setItem(KEY, JSON.stringify([added, { id: "", isCustom: true }, { id: "x" }]));
    expect(CustomSttProviderStore.getCustomSttProviders()).toEqual([added]);

    expect(
      CustomSttProviderStore.updateCustomSttProvider("custom-stt-1700000000000", {
        responseContentPath: "r",
      }),
    ).toBe(true);
    expect(CustomSttProviderStore.getCustomSttProviders()[0]?.responseContentPath).toBe("r");

    expect(CustomSttProviderStore.removeCustomSttProvider("custom-stt-1700000000000")).toBe(true);
    expect(CustomSttProviderStore.getCustomSttProviders()).toEqual([]);
  });

  it("refuses to update a built-in id or remove an unknown one, writing nothing", () => {
    const stored = JSON.stringify([
      { ...fields, id: "custom-stt-1", isCustom: true },
    ] satisfies ProviderTemplate[]);
    localStorage.setItem(KEY, stored);
    expect(CustomSttProviderStore.updateCustomSttProvider("openai-whisper", { curl: "curl https://b" })).toBe(
      false,
    );
    expect(CustomSttProviderStore.removeCustomSttProvider("nope")).toBe(false);
    expect(localStorage.getItem(KEY)).toBe(stored);
  });

  it("reports storage failures in its own words and answers empty or false", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    localStorage.setItem(KEY, "{broken");
    expect(CustomSttProviderStore.getCustomSttProviders()).toEqual([]);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    localStorage.removeItem(KEY);
    expect(CustomSttProviderStore.addCustomSttProvider(fields)).toBeUndefined();
    CustomSttProviderStore.setCustomSttProviders([]);
    expect(error.mock.calls.map(([text]) => text as string)).toEqual([
      "Error retrieving custom STT providers:",
      "Error adding custom STT provider:",
      "Error setting custom STT providers:",
    ]);
  });
});
