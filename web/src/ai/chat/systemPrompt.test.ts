import { afterEach, describe, expect, it, vi } from "vitest";

import { ResponseLanguages } from "@/ai/chat/responseLanguages";
import { ResponseLengthPresets } from "@/ai/chat/responseLengthPresets";
import {
  getResponseSettings,
  setAutoScroll,
  setResponseLanguage,
  setResponseLength,
} from "@/ai/chat/responseSettings";
import { assembleSystemPrompt, FormattingRules } from "@/ai/chat/systemPrompt";

const AUTO = ResponseLengthPresets.find(({ id }) => id === "auto")?.prompt ?? "";

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("FormattingRules", () => {
  it("is six lines, the diagram line naming mermaid blocks, with no line break at the end", () => {
    const lines = FormattingRules.split("\n");
    expect(lines).toHaveLength(6);
    expect(lines[3]).toBe("- Diagrams: Use ```mermaid code blocks.");
    expect(FormattingRules.endsWith("naturally.")).toBe(true);
  });
});

describe("assembleSystemPrompt", () => {
  it("joins the caller's prompt, the auto length, English and the rules with single spaces by default", () => {
    expect(assembleSystemPrompt("P")).toBe(`P ${AUTO} Respond in English. ${FormattingRules}`);
    expect(assembleSystemPrompt()).toBe(`${AUTO} Respond in English. ${FormattingRules}`);
    expect(assembleSystemPrompt("")).toBe(assembleSystemPrompt());
  });

  it("follows the stored settings at every call, and leaves out a language that is no entry", () => {
    setResponseLength("short");
    setResponseLanguage("japanese");
    const short = ResponseLengthPresets[0]?.prompt ?? "";
    expect(assembleSystemPrompt("P")).toBe(`P ${short} Respond in Japanese (日本語). ${FormattingRules}`);
    setResponseLanguage("klingon");
    setResponseLength("none");
    expect(assembleSystemPrompt("P")).toBe(`P ${FormattingRules}`);
  });
});

describe("response settings", () => {
  it.each([
    [null, { responseLength: "auto", language: "english", autoScroll: true }],
    ['{"autoScroll": false}', { responseLength: "auto", language: "english", autoScroll: false }],
    [
      '{"responseLength": "", "language": "german"}',
      { responseLength: "auto", language: "german", autoScroll: true },
    ],
    ["null", { responseLength: "auto", language: "english", autoScroll: true }],
  ])("read %s as %j", (stored, settings) => {
    if (stored !== null) localStorage.setItem("response_settings", stored);
    expect(getResponseSettings()).toEqual(settings);
  });

  it("reads text that is not JSON as the defaults and says so", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    localStorage.setItem("response_settings", "{oops");
    expect(getResponseSettings().language).toBe("english");
    expect(error).toHaveBeenCalledWith("Failed to get response settings:", expect.any(SyntaxError));
  });

  it("changes one field at a time and stores the whole record", () => {
    setResponseLanguage("french");
    expect(setAutoScroll(false)).toEqual({ responseLength: "auto", language: "french", autoScroll: false });
    expect(JSON.parse(localStorage.getItem("response_settings") ?? "")).toEqual({
      responseLength: "auto",
      language: "french",
      autoScroll: false,
    });
  });

  it("says so when the settings cannot be stored", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    setResponseLength("short");
    expect(error).toHaveBeenCalledWith("Failed to save response settings:", expect.any(DOMException));
  });

  it("offers 29 languages, each with its own prompt", () => {
    expect(ResponseLanguages).toHaveLength(29);
    expect(new Set(ResponseLanguages.map(({ id }) => id)).size).toBe(29);
    expect(ResponseLanguages.at(-1)).toEqual({
      id: "filipino",
      name: "Filipino",
      flag: "🇵🇭",
      prompt: "Respond in Filipino (Tagalog).",
    });
  });
});
