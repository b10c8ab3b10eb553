import { describe, expect, it } from "vitest";

import { cn } from "@/ui/cn";

describe("cn", () => {
  it.each([
    [
      "joins texts, flattens arrays, keeps truthy object keys",
      ["a", ["b", ["c"]], { d: true, e: false }],
      "a b c d",
    ],
    ["skips false, null, undefined and empty texts", ["a", false, null, undefined, "", "b"], "a b"],
    ["lets the later class of a conflicting pair win", ["h-9 px-4", "h-11"], "px-4 h-11"],
    [
      "keeps variant-scoped classes apart from plain ones",
      ["bg-primary", "hover:bg-accent"],
      "bg-primary hover:bg-accent",
    ],
    [
      "resolves Tailwind 4 names such as shadow-xs and outline-hidden",
      ["shadow-xs outline-none", "shadow-none outline-hidden"],
      "shadow-none outline-hidden",
    ],
  ])("%s", (_, inputs, expected) => {
    expect(cn(...inputs)).toBe(expected);
  });

  it("counts text-md as a text size, so a main section title drops the label's text-sm, flex and leading-none", () => {
    const labelBase =
      "flex items-center gap-2 text-sm leading-none font-medium select-none group-data-[disabled=true]:pointer-events-none group-data-[disabled=true]:opacity-50 peer-disabled:cursor-not-allowed peer-disabled:opacity-50";
    const merged = cn(labelBase, cn("font-semibold line-clamp-1", "text-md lg:text-lg")).split(" ");
    expect(merged).toEqual(
      expect.arrayContaining([
        "items-center",
        "gap-2",
        "font-semibold",
        "line-clamp-1",
        "text-md",
        "lg:text-lg",
      ]),
    );
    expect(merged).not.toContain("text-sm");
    expect(merged).not.toContain("flex");
    expect(merged).not.toContain("leading-none");
    expect(merged).not.toContain("font-medium");
  });

  it("keeps size-9 beside a caller's h-11 w-11: the sheet's rule order, not the merge, makes the override", () => {
    expect(cn("size-9", "h-11 w-11")).toBe("size-9 h-11 w-11");
  });
});
