import { describe, expect, it } from "vitest";

import { getStreamContent } from "@/ai/curl/streamContent";
import { NO_URL, validateCurlCommand } from "@/ai/curl/validateCurlCommand";
import { getValueByPath } from "@/ai/curl/valueByPath";

describe("getValueByPath", () => {
  const reply = { choices: [{ message: { content: "hi" } }], text: "t" };

  it.each([
    ["choices[0].message.content", "hi"],
    ["choices.0.message.content", "hi"],
    ["choices[1].message.content", undefined],
    ["text.length", undefined],
    ["choices[0].constructor", undefined],
    ["__proto__", undefined],
    ["", reply],
  ])("%s", (path, value) => {
    expect(getValueByPath(reply, path)).toEqual(value);
  });
});

describe("getStreamContent", () => {
  it.each([
    [
      "the answer path's delta form",
      { choices: [{ delta: { content: "a" } }] },
      "choices[0].message.content",
      "a",
    ],
    [
      "a custom answer path's delta form first",
      { out: { delta: { t: "x" } }, text: "y" },
      "out.message.t",
      "x",
    ],
    [
      "Gemini's parts",
      { candidates: [{ content: { parts: [{ text: "g" }] } }] },
      "choices[0].message.content",
      "g",
    ],
    ["Anthropic's delta.text", { delta: { text: "c" } }, "content[0].text", "c"],
    ["an empty text is skipped for the next", { choices: [{ delta: { content: "" } }], text: "t" }, "x", "t"],
    ["the answer path itself last", { content: [{ text: "whole" }] }, "content[0].text", "whole"],
    ["nothing usable", { choices: [{ delta: {} }], usage: {} }, "choices[0].message.content", undefined],
    ["a number is no text", { text: 5 }, "", undefined],
  ])("%s", (_case, event, path, piece) => {
    expect(getStreamContent(event, path)).toBe(piece);
  });
});

describe("validateCurlCommand", () => {
  it.each([
    ["", "The command must start with 'curl'."],
    ["wget https://a.example", "The command must start with 'curl'."],
    [
      "curl not-a-url",
      "Invalid cURL command syntax. Please check for typos or try validating it on an online tool like https://curlconverter.com.",
    ],
    ["curl https://a.example -F file=x", "The following required variables are missing: {{AUDIO}}."],
    ["curl -F file={{AUDIO}}", NO_URL],
    // An option the reader does not know takes the URL as its value.
    ["curl --compressed https://a.example -F file={{AUDIO}}", NO_URL],
  ])("%j: %s", (command, message) => {
    expect(validateCurlCommand(command, ["AUDIO"])).toEqual({ isValid: false, message });
  });

  it("names every missing placeholder with braces, and accepts a complete command", () => {
    expect(validateCurlCommand("curl https://a.example", ["AUDIO", "API_KEY"])).toEqual({
      isValid: false,
      message: "The following required variables are missing: {{AUDIO}}, {{API_KEY}}.",
    });
    expect(validateCurlCommand("  curl https://a.example -F f={{AUDIO}}", ["AUDIO"])).toEqual({
      isValid: true,
    });
    expect(validateCurlCommand("curl -sSfL https://a.example -F f={{AUDIO}}", ["AUDIO"])).toEqual({
      isValid: true,
    });
  });
});
