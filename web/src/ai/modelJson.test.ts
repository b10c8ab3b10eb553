import { describe, expect, it } from "vitest";

import { readModelJson } from "@/ai/modelJson";

describe("readModelJson", () => {
  it.each([
    ["a bare array", '["a","b"]', "nearest", { kind: "value", value: ["a", "b"] }],
    ["an array in a json fence", '```json\n["a"]\n```', "nearest", { kind: "value", value: ["a"] }],
    ["an array in a plain fence", '```\n["a"]\n```', "last", { kind: "value", value: ["a"] }],
    ["an object", '{"a":1}', "last", { kind: "value", value: { a: 1 } }],
    [
      "words around an array",
      'Here you go:\n["a",\n"b"]\nHope it helps',
      "nearest",
      { kind: "value", value: ["a", "b"] },
    ],
    ["no bracket at all", "I cannot tell.", "last", { kind: "none" }],
    ["a stretch that is no JSON", "Sources: [a, b]", "last", { kind: "unreadable" }],
    ["a failure piece of the chat client", "API Error: Request failed", "nearest", { kind: "none" }],
  ] as const)("reads %s", (_case, answer, end, expected) => {
    expect(readModelJson(answer, end)).toEqual(expected);
  });

  it("ends the stretch at the nearest or at the last closing bracket", () => {
    const answer = 'Facts: [{"content": "x", "tags": ["a", "b"]}] done';
    expect(readModelJson(answer, "nearest")).toEqual({ kind: "unreadable" });
    expect(readModelJson(answer, "last")).toEqual({
      kind: "value",
      value: [{ content: "x", tags: ["a", "b"] }],
    });

    const twoArrays = 'Use ["a"] or maybe ["b"].';
    expect(readModelJson(twoArrays, "nearest")).toEqual({ kind: "value", value: ["a"] });
    expect(readModelJson(twoArrays, "last")).toEqual({ kind: "unreadable" });
  });
});
