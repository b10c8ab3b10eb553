import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { ANSWER_FACES, lookUpAnswerFonts } from "@/ui/markdown/answerFonts";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("lookUpAnswerFonts", () => {
  it("lays out each face once, hidden and one per task, then leaves the page as it found it", () => {
    const before = document.body.innerHTML;
    const laidOut: string[][] = [];
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      expect(this.getAttribute("aria-hidden")).toBe("true");
      expect(this.className).toContain("invisible");
      laidOut.push([...this.children].map((face) => face.className));
      return new DOMRect();
    });

    lookUpAnswerFonts();
    expect(laidOut).toEqual([]);
    for (let task = 1; task <= ANSWER_FACES.length; task += 1) {
      vi.advanceTimersToNextTimer();
      expect(laidOut).toHaveLength(task);
      expect(laidOut.at(-1)).toEqual(ANSWER_FACES.slice(0, task));
    }
    vi.runAllTimers();
    expect(document.body.innerHTML).toBe(before);
  });
});
