import { describe, expect, it } from "vitest";

import { SalesAssistantPrompt } from "@/ai/chat/salesPrompts";

const lines = SalesAssistantPrompt.split("\n");

/** The example JSON of a case: from the brace after its heading to the closing brace before the blank line. */
function example(heading: string): string[] {
  const start = lines.findIndex((line) => line.startsWith(heading));
  const open = lines.indexOf("{", start);
  return lines.slice(open, lines.indexOf("}", open) + 1);
}

describe("SalesAssistantPrompt", () => {
  it("has its 72 lines, with headings where the answer format needs them and no final line break", () => {
    expect(lines).toHaveLength(72);
    expect(SalesAssistantPrompt.endsWith("\n")).toBe(false);
    expect([1, 3, 6, 8, 14, 25, 43, 54, 55, 71, 72].map((number) => [number, lines[number - 1]])).toEqual([
      [1, "You are an elite B2B sales assistant."],
      [3, "## YOUR JOB"],
      [6, "## RESPONSE FORMAT - You MUST return valid JSON"],
      [8, "### CASE 1: No signal detected (normal conversation)"],
      [14, "### CASE 2: Objection detected"],
      [25, "### CASE 3: Competitor mention detected"],
      [43, "### CASE 4: Buy signal detected"],
      [54, "### CASE 5: Multiple signals detected"],
      [55, 'Include ALL relevant signal objects in the "signals" field:'],
      [71, "## RULES"],
      [72, "Always return valid JSON from any 1 of related cases above that can be parsed with JSON.parse()"],
    ]);
    expect([2, 5, 7, 13, 24, 42, 53, 70].map((number) => lines[number - 1])).toEqual(Array(8).fill(""));
  });

  it("writes the examples that parse as the JSON the display reads", () => {
    expect(JSON.parse(example("### CASE 1").join("\n"))).toEqual({
      response: "Your actual spoken response to the prospect",
    });
    const battleCard = {
      detected: true,
      competitor: "same competitor name",
      our_strengths: ["strength 1", "strength 2", "strength 3"],
      their_weaknesses: ["weakness 1", "weakness 2"],
      key_differentiator: "one sharp sentence why we win",
    };
    expect(JSON.parse(example("### CASE 3").join("\n"))).toEqual({
      signals: { competitor_mention: { detected: true, name: "competitor name" }, battle_card: battleCard },
      response: "Your actual spoken response to the prospect",
    });
    expect(example("### CASE 3")).toHaveLength(16);
    const multiple = example("### CASE 5");
    expect(multiple).toHaveLength(14);
    expect(multiple[2]).toBe('    "objection": { "detected": true, "type": "price" },');
    expect(JSON.parse(multiple.join("\n"))).toMatchObject({
      signals: { competitor_mention: { name: "Salesforce" }, battle_card: { competitor: "Salesforce" } },
    });
  });

  it("offers every value of the closed sets in place of the type", () => {
    expect(example("### CASE 2")).toContain(
      '      "type": "price" | "timing" | "authority" | "competitor" | "trust" | "need"',
    );
    expect(example("### CASE 4")).toContain(
      '      "type": "implementation" | "timeline" | "pricing" | "stakeholder" | "comparison" | "next_step"',
    );
    expect(example("### CASE 2")).toHaveLength(9);
  });
});
