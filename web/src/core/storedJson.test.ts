import { describe, expect, it } from "vitest";

import { isList, isObject, readStoredJson, withTexts } from "@/core/storedJson";

describe("readStoredJson", () => {
  it.each([
    ["nothing stored", null, isObject, null],
    ["an object", '{"a":1}', isObject, { a: 1 }],
    ["JSON null as an object", "null", isObject, null],
    ["a list as an object", "[1]", isObject, null],
    ["a list", "[1]", isList, [1]],
    ["an object as a list", "{}", isList, null],
    ["an object with its text", '{"id":"c1","n":2}', withTexts("id"), { id: "c1", n: 2 }],
    ["an object whose member is no text", '{"id":5}', withTexts("id"), null],
    ["an object without the member", "{}", withTexts("id"), null],
  ])("reads %s", (_case, text, shape, expected) => {
    expect(readStoredJson(text, shape as (value: unknown) => value is unknown)).toEqual(expected);
  });

  it.each(["{oops", ""])("throws for the text %j, which is no JSON", (text) => {
    expect(() => readStoredJson(text, isObject)).toThrow(SyntaxError);
  });
});
