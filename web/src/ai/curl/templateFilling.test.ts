import { describe, expect, it } from "vitest";

import { blobToBase64 } from "@/ai/curl/blobToBase64";
import type { JsonValue } from "@/ai/curl/json";
import { substituteVariables } from "@/ai/curl/substituteVariables";
import { extractTemplateVariables } from "@/ai/curl/templateVariables";
import { buildUserMessage, spliceHistory } from "@/ai/curl/userMessage";

const SYSTEM: JsonValue = { role: "system", content: "{{SYSTEM_PROMPT}}" };
const USER: JsonValue = {
  role: "user",
  content: [
    { type: "text", text: "{{TEXT}}" },
    { type: "image_url", image_url: { url: "data:image/png;base64,{{IMAGE}}" } },
  ],
};

describe("extractTemplateVariables", () => {
  it("lists user variables once, in order of first appearance, without the reserved ones", () => {
    const template =
      'curl "https://x/{{MODEL}}" -H "k: {{API_KEY}}" -d \'{"a":"{{API_KEY}} {{TEXT}} {{IMAGE}} {{SYSTEM_PROMPT}} {{AUDIO}} {{lower}} {{PROJECT_ID}}"}\'';
    expect(extractTemplateVariables(template)).toEqual([
      { key: "model", value: "MODEL" },
      { key: "api_key", value: "API_KEY" },
      { key: "project_id", value: "PROJECT_ID" },
    ]);
  });

  it("gives nothing for what is not text", () => {
    expect(extractTemplateVariables(undefined)).toEqual([]);
    expect(extractTemplateVariables({ curl: "{{A}}" })).toEqual([]);
  });
});

describe("substituteVariables", () => {
  it("fills member values recursively, literally, and leaves names, other types and unknown placeholders", () => {
    const value: JsonValue = {
      "{{MODEL}}": ["{{MODEL}}-{{MODEL}}", 1, true, null, { deep: "{{KEY}} {{OTHER}}" }],
    };
    expect(substituteVariables(value, { MODEL: "m$&1", KEY: "k$1\\" })).toEqual({
      "{{MODEL}}": ["m$&1-m$&1", 1, true, null, { deep: "k$1\\ {{OTHER}}" }],
    });
  });

  it("never reads an inserted value for placeholders", () => {
    expect(substituteVariables("{{A}} {{B}}", { A: "{{B}}", B: "{{A}}" })).toBe("{{B}} {{A}}");
  });
});

describe("buildUserMessage", () => {
  it.each([
    [[], [{ type: "text", text: "hi" }]],
    [
      ["AAA", "BBB"],
      [
        { type: "text", text: "hi" },
        { type: "image_url", image_url: { url: "data:image/png;base64,AAA" } },
        { type: "image_url", image_url: { url: "data:image/png;base64,BBB" } },
      ],
    ],
  ])("with images %j repeats the image element per image", (images, content) => {
    expect(buildUserMessage(USER, "hi", images)).toEqual({ role: "user", content });
  });

  it("expands only the first image element of an array, and fills text in member names too", () => {
    const message = { "{{TEXT}}": ["{{IMAGE}}", "{{IMAGE}}!"] };
    expect(buildUserMessage(message, "t", ["1", "2"])).toEqual({ t: ["1", "2", "{{IMAGE}}!"] });
  });

  it("takes what the user typed as it stands, placeholders and special characters included", () => {
    const typed = 'He said "no" \\ $& $1 {{IMAGE}} {{API_KEY}}\n';
    const message = buildUserMessage(USER, typed, ["AAA"], { API_KEY: "secret" });
    expect(message).toEqual({
      role: "user",
      content: [
        { type: "text", text: typed },
        { type: "image_url", image_url: { url: "data:image/png;base64,AAA" } },
      ],
    });
  });
});

describe("spliceHistory", () => {
  const history = [
    { role: "user", content: "first" },
    { role: "assistant", content: "{{SYSTEM_PROMPT}} second" },
  ];

  it("puts the history between the messages before the user message and the filled user message", () => {
    const after = { role: "assistant", content: "{{MODEL}}" };
    expect(
      spliceHistory([SYSTEM, USER, after], history, "now", [], { SYSTEM_PROMPT: "P", MODEL: "m" }),
    ).toEqual([
      { role: "system", content: "P" },
      ...history,
      { role: "user", content: [{ type: "text", text: "now" }] },
      { role: "assistant", content: "m" },
    ]);
  });

  it("gives only the history and a plain user message when no message holds the text", () => {
    expect(spliceHistory([SYSTEM], history, "now")).toEqual([...history, { role: "user", content: "now" }]);
  });

  it("chooses the user message by the template, not by what a variable's value holds", () => {
    const spliced = spliceHistory([SYSTEM, USER], [], "now", [], {
      SYSTEM_PROMPT: "quote {{TEXT}} and {{IMAGE}}",
    });
    expect(spliced[0]).toEqual({ role: "system", content: "quote {{TEXT}} and {{IMAGE}}" });
    expect(spliced[1]).toEqual({ role: "user", content: [{ type: "text", text: "now" }] });
  });
});

describe("blobToBase64", () => {
  it.each([
    [new Uint8Array([]), ""],
    [new Uint8Array([0xff]), "/w=="],
    [new Uint8Array([0xfb, 0xff, 0xbf]), "+/+/"],
  ])("encodes %j in the standard alphabet with padding", async (bytes, base64) => {
    expect(await blobToBase64(new Blob([bytes]))).toBe(base64);
  });

  it("encodes large blobs without line breaks", async () => {
    const bytes = new Uint8Array(100_003).map((_, index) => index % 251);
    const base64 = await blobToBase64(new Blob([bytes]));
    expect(base64).not.toMatch(/\s/);
    expect(Buffer.from(base64, "base64").equals(Buffer.from(bytes))).toBe(true);
  });
});
