import { describe, expect, it } from "vitest";

import { readModelJson } from "@/ai/modelJson";
import { parseSalesAnswer } from "@/call/salesAnswer";

const ANALYSIS = {
  signals: { objection: { detected: true, type: "price" } },
  response: "Let us look at the return first.",
};
const JSON_TEXT = JSON.stringify(ANALYSIS, null, 2);

describe("parseSalesAnswer", () => {
  it.each([
    ["bare JSON", JSON_TEXT],
    ["a json fence", "```json\n" + JSON_TEXT + "\n```"],
    ["a json fence with CRLF line breaks", "```json\r\n" + JSON_TEXT + "\r\n```\r\n"],
    ["a plain fence", "```\n" + JSON_TEXT + "\n```"],
    ["blanks around a fence", "  \n```json\n" + JSON_TEXT + "\n```\n\n"],
  ])("reads %s", (_case, text) => {
    expect(parseSalesAnswer(text)).toEqual(ANALYSIS);
  });

  it.each([
    ["empty text", ""],
    ["no text", undefined],
    ["words", "Sure, here is what to say."],
    ["a half streamed object", '{"response": "Let us'],
    ["null", "null"],
    ["a number", "42"],
    ["a string", '"just words"'],
    ["an array", '[{"response": "x"}]'],
    ["a fenced null", "```json\nnull\n```"],
    ["an object with neither member", '{"answer": "x"}'],
    ["an empty response and no signals", '{"response": ""}'],
    ["false signals and an empty response", '{"signals": false, "response": ""}'],
    ["null signals", '{"signals": null}'],
    ["words around a fenced object", 'Here:\n```json\n{"response": "x"}\n```'],
  ])("gives nothing for %s", (_case, text) => {
    expect(parseSalesAnswer(text)).toBeUndefined();
  });

  it("keeps either member alone, and the object unchanged", () => {
    expect(parseSalesAnswer('{"response": "Hi", "extra": [1]}')).toEqual({ response: "Hi", extra: [1] });
    expect(parseSalesAnswer('{"signals": {"buy_signal": {"detected": false}}}')).toEqual({
      signals: { buy_signal: { detected: false } },
    });
  });

  it("takes the one line break after each fence, where the other model readers keep it", () => {
    // A raw line break is not allowed inside a JSON string, so only the sales rule reads this answer.
    const text = '{"response": "Say ```\nthis"}';
    expect(parseSalesAnswer(text)).toEqual({ response: "Say this" });
    expect(readModelJson(text, "last")).toEqual({ kind: "none" });
    expect(parseSalesAnswer('```json\n\n{"response": "x"}')).toEqual({ response: "x" });
  });
});
