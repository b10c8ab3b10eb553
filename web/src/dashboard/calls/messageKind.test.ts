import { describe, expect, it } from "vitest";

import {
  isSellerSide,
  MESSAGE_KINDS,
  messageKind,
  withoutSellerMarkers,
} from "@/dashboard/calls/messageKind";
import type { MessageRole } from "@/data/conversation";

describe("message kinds", () => {
  it.each<[MessageRole, string, string, boolean]>([
    ["user", "How much is it?", "Prospect", false],
    ["user", "What do I answer?[FROM:SELLER]", "You asked", true],
    ["user", "[FROM:SELLER] at the start counts too", "You asked", true],
    ["user", "lower case [from:seller] does not count", "Prospect", false],
    ["user", "a tip marker [FOR:SELLER] on a user message", "Prospect", false],
    ["assistant", "Offer a pilot.", "Suggested reply", false],
    ["assistant", "[FOR:SELLER] Slow down.", "Coach tip", true],
    ["assistant", "[for:seller] lower case", "Suggested reply", false],
    ["system", "[FOR:SELLER] a system note", "Coach tip", false],
    ["system", "Session resumed.", "Suggested reply", false],
  ])("%s %j is %s", (role, content, label, sellerSide) => {
    expect(MESSAGE_KINDS[messageKind({ role, content })].label).toBe(label);
    expect(isSellerSide({ role, content })).toBe(sellerSide);
  });

  it("lists the kinds in the legend's order", () => {
    expect(Object.values(MESSAGE_KINDS).map((kind) => kind.label)).toEqual([
      "Prospect",
      "You asked",
      "Suggested reply",
      "Coach tip",
    ]);
  });

  it("removes both markers in any letter case, then trims", () => {
    expect(withoutSellerMarkers("  [for:Seller] Ask about **budget** [FROM:SELLER][From:seller] ")).toBe(
      "Ask about **budget**",
    );
  });
});
