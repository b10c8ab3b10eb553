import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { LiveText, useLiveText } from "@/call/liveText";

function Shown({ live }: { live: LiveText }) {
  return <p data-testid="shown">{useLiveText(live)}</p>;
}

describe("useLiveText", () => {
  it("renders the first piece after an empty text in the same task, and later pieces in a batch", () => {
    const live = new LiveText();
    render(<Shown live={live} />);
    const shown = screen.getByTestId("shown");
    const seenInTask: string[] = [];
    act(() => {
      for (const text of ["On ", "On it", "", "Next"]) {
        live.set(text);
        seenInTask.push(shown.textContent ?? "");
      }
    });
    expect(seenInTask).toEqual(["On ", "On ", "On ", "Next"]);
    expect(shown).toHaveTextContent("Next");
  });
});
