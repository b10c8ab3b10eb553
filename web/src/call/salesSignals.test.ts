import { describe, expect, it } from "vitest";

import type { SalesSignals } from "@/call/salesAnswer";
import {
  battleCardLists,
  describeSignal,
  hasAnySignal,
  pickSignalScheme,
  signalBadge,
  summarizeSignals,
} from "@/call/salesSignals";

const objection = { detected: true, type: "price" };
const buySignal = { detected: true, type: "next_step" };
const mention = { detected: true, name: "Acme_Corp" };
const battleCard = {
  detected: true,
  competitor: "Acme",
  our_strengths: ["Speed", "Support"],
  their_weaknesses: ["Cost"],
  key_differentiator: "We ship in days.",
};

describe("signal readers", () => {
  it.each<[string, SalesSignals | undefined, string | undefined, string, string]>([
    ["no signals", undefined, undefined, "", ""],
    ["nothing detected", { objection: { detected: false, type: "price" } }, undefined, "", ""],
    ["an objection", { objection }, "OBJECTION", "Prospect raised a price objection", "price"],
    [
      "a buy signal",
      { buy_signal: buySignal },
      "BUY SIGNAL",
      "Prospect showing next_step interest",
      "next step",
    ],
    [
      "a competitor",
      { competitor_mention: mention },
      "COMPETITOR",
      "Mentioned competitor: Acme_Corp",
      "Acme Corp",
    ],
    [
      "a battle card",
      { battle_card: battleCard },
      "BATTLE CARD",
      "Battle strategy for competing against Acme",
      "Acme",
    ],
    // The scheme ranks the battle card first; the sentence and the badge rank the objection first.
    [
      "objection and battle card",
      { objection, battle_card: battleCard },
      "BATTLE CARD",
      "Prospect raised a price objection",
      "price",
    ],
    [
      "objection and competitor",
      { objection, competitor_mention: mention },
      "OBJECTION",
      "Prospect raised a price objection",
      "price",
    ],
    [
      "buy signal and competitor",
      { buy_signal: buySignal, competitor_mention: mention },
      "BUY SIGNAL",
      "Prospect showing next_step interest",
      "next step",
    ],
    [
      "competitor and battle card",
      { competitor_mention: mention, battle_card: battleCard },
      "BATTLE CARD",
      "Mentioned competitor: Acme_Corp",
      "Acme Corp",
    ],
  ])("reads %s", (_case, signals, label, sentence, badge) => {
    expect(pickSignalScheme(signals)?.label).toBe(label);
    expect(hasAnySignal(signals)).toBe(label !== undefined);
    expect(describeSignal(signals)).toBe(sentence);
    expect(signalBadge(signals)).toBe(badge);
  });

  it("lists one line per detected signal and two for a battle card", () => {
    expect(
      summarizeSignals({
        objection,
        buy_signal: buySignal,
        competitor_mention: mention,
        battle_card: battleCard,
      }),
    ).toEqual([
      "Objection: price",
      "Buy Signal: next_step",
      "Competitor: Acme_Corp",
      "Battle Card: vs Acme",
      "Key diff: We ship in days.",
    ]);
    expect(summarizeSignals(undefined)).toEqual([]);
  });

  it("tolerates whatever a model wrote in place of the members", () => {
    const odd = {
      objection: { detected: true, type: 7 },
      competitor_mention: "yes",
      buy_signal: null,
      battle_card: { detected: true, our_strengths: "fast", their_weaknesses: [1, null] },
    } as unknown as SalesSignals;
    expect(pickSignalScheme(odd)?.label).toBe("BATTLE CARD");
    expect(describeSignal(odd)).toBe("Prospect raised a 7 objection");
    expect(summarizeSignals(odd)).toEqual(["Objection: 7", "Battle Card: vs ", "Key diff: "]);
    expect(battleCardLists(odd)).toEqual({ strengths: [], weaknesses: ["1", ""] });
    for (const signals of ["text", 3, true, []] as unknown as SalesSignals[]) {
      expect(pickSignalScheme(signals)).toBeUndefined();
      expect(describeSignal(signals)).toBe("");
    }
  });

  it("gives no badge for a leading signal without its value", () => {
    expect(signalBadge({ objection: { detected: true } })).toBe("");
    expect(describeSignal({ objection: { detected: true } })).toBe("Prospect raised a  objection");
  });
});
