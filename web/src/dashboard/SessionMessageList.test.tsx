import { render } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SessionMessageList } from "@/dashboard/SessionMessageList";
import { storedMessages } from "@test/conversationFixture";

const SCROLL_DELAY_MS = 100;

describe("SessionMessageList scrolling to its end", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    { name: "opened empty, as the page first shows", counts: [0], scrolls: 0 },
    { name: "opened empty, then still empty once the conversation is read", counts: [0, 0], scrolls: 0 },
    { name: "opened on stored messages", counts: [2], scrolls: 1 },
    { name: "the conversation read in after an empty start", counts: [0, 4], scrolls: 1 },
    { name: "a question, then its answer", counts: [2, 3, 4], scrolls: 3 },
    { name: "emptied", counts: [2, 0], scrolls: 1 },
  ])("$name", ({ counts, scrolls }) => {
    const scrolled = vi.spyOn(Element.prototype, "scrollIntoView").mockImplementation(() => {});
    const end = createRef<HTMLDivElement>();
    const list = (count: number) => (
      <SessionMessageList messages={storedMessages(count, "text")} messagesEndRef={end} />
    );
    const [first = 0, ...later] = counts;
    const { rerender } = render(list(first));
    vi.advanceTimersByTime(SCROLL_DELAY_MS);
    for (const count of later) {
      rerender(list(count));
      vi.advanceTimersByTime(SCROLL_DELAY_MS);
    }
    expect(scrolled).toHaveBeenCalledTimes(scrolls);
    for (const call of scrolled.mock.calls) expect(call).toEqual([{ behavior: "smooth" }]);
    if (scrolls > 0) expect(scrolled.mock.contexts.at(-1)).toBe(end.current);
  });
});
