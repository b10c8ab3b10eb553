import fc from "fast-check";
import { describe, expect, it } from "vitest";

import { parseSalesAnswer } from "@/call/salesAnswer";
import { battleCardLists, describeSignal, signalBadge, summarizeSignals } from "@/call/salesSignals";

const anyJson = fc.jsonValue();
// Answers shaped like sales answers, with any JSON where the parts should be.
const signalLike = fc.record(
  {
    signals: fc.oneof(
      anyJson,
      fc.dictionary(
        fc.constantFrom("objection", "buy_signal", "competitor_mention", "battle_card", "other"),
        fc.oneof(
          anyJson,
          fc.record({ detected: fc.oneof(fc.constant(true), anyJson) }, { requiredKeys: [] }),
        ),
      ),
    ),
    response: anyJson,
  },
  { requiredKeys: [] },
);
const fenced = (text: string) =>
  fc.constantFrom(text, "```json\n" + text + "\n```", "```\r\n" + text + "```", "  ```json" + text);
const answerText = fc.oneof(
  fc.string(),
  fc.string({ unit: "grapheme" }),
  anyJson.map((value) => JSON.stringify(value)),
  signalLike.chain((answer) => fenced(JSON.stringify(answer))),
  signalLike.map((answer) => JSON.stringify(answer).slice(0, -1)),
);

describe("parseSalesAnswer on any text", () => {
  it("never throws, and what it reads the signal readers take without throwing", () => {
    fc.assert(
      fc.property(answerText, (text) => {
        const analysis = parseSalesAnswer(text);
        if (analysis === undefined) return;
        expect(typeof analysis).toBe("object");
        expect(Array.isArray(analysis)).toBe(false);
        const { signals } = analysis;
        describeSignal(signals);
        signalBadge(signals);
        summarizeSignals(signals);
        battleCardLists(signals);
      }),
      { numRuns: 2000 },
    );
  });
});
