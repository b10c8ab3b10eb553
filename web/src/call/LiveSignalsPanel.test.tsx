import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { LiveSignalsPanel, type LiveSignalsPanelProps } from "@/call/LiveSignalsPanel";
import type { Message } from "@/data/conversation";

const battleCard = {
  detected: true,
  competitor: "Acme",
  our_strengths: ["Speed", "Support"],
  their_weaknesses: ["Cost"],
  key_differentiator: "We ship in days.",
};

function answer(signals: object | undefined, response = "Ask about their timeline.") {
  return JSON.stringify({ signals, response });
}

function message(id: string, role: Message["role"], content: string, timestamp: number): Message {
  return { id, role, content, timestamp };
}

function panel(props: Partial<LiveSignalsPanelProps> = {}) {
  const all: LiveSignalsPanelProps = {
    lastTranscription: "",
    lastAIResponse: "",
    isAIProcessing: false,
    conversation: { id: "c", title: "t", messages: [], createdAt: 0, updatedAt: 0 },
    conversationMode: false,
    setConversationMode: vi.fn(),
    ...props,
  };
  return <LiveSignalsPanel {...all} />;
}

const renderPanel = (props: Partial<LiveSignalsPanelProps> = {}) => render(panel(props));

const card = () => document.querySelector("[data-scheme]") ?? document.querySelector(".rounded-xl.border");

afterEach(() => vi.restoreAllMocks());

describe("LiveSignalsPanel", () => {
  it("shows nothing without answer or transcript, and only the transcript before the answer", () => {
    const { container, rerender } = renderPanel();
    expect(container).toBeEmptyDOMElement();
    rerender(panel({ lastTranscription: "What does it cost?" }));
    expect(screen.getByText("Prospect:")).toBeInTheDocument();
    expect(screen.getByText("What does it cost?")).toBeInTheDocument();
    expect(screen.queryByText("Generating…")).toBeNull();
    expect(screen.queryByRole("button", { name: "Copy to clipboard" })).toBeNull();
  });

  it('shows "Generating…" before the first piece, then the raw text with a cursor and no signals', () => {
    const { rerender } = renderPanel({ isAIProcessing: true });
    expect(screen.getByText("Generating…")).toBeInTheDocument();
    const partial = '{"signals": {"objection": {"detected": true';
    rerender(panel({ lastAIResponse: partial, isAIProcessing: true }));
    expect(screen.getByText(partial)).toBeInTheDocument();
    expect(document.querySelector("[data-scheme]")).toBeNull();
    expect(document.querySelector('[data-slot="stream-cursor"]')).not.toBeNull();
  });

  it.each([
    {
      name: "a fenced objection",
      text: "```json\n" + answer({ objection: { detected: true, type: "price" } }) + "\n```",
      label: "OBJECTION",
      badge: "price",
      sentence: "Prospect raised a price objection",
      shows: [],
      hides: ["Competitor mentioned:", "WE WIN ON"],
    },
    {
      name: "an objection and a battle card",
      text: answer({ objection: { detected: true, type: "price" }, battle_card: battleCard }),
      label: "BATTLE CARD",
      badge: "price",
      sentence: undefined,
      shows: ["WE WIN ON", "THEIR GAP", "Speed", "Support", "Cost", '"We ship in days."'],
      hides: ["Prospect raised a price objection", "Competitor mentioned:"],
    },
    {
      name: "an objection and a competitor",
      text: answer({
        objection: { detected: true, type: "price" },
        competitor_mention: { detected: true, name: "Acme" },
      }),
      label: "OBJECTION",
      badge: "price",
      sentence: "Prospect raised a price objection",
      shows: ["Competitor mentioned:"],
      hides: ["WE WIN ON"],
    },
    {
      name: "a next-step buy signal",
      text: answer({ buy_signal: { detected: true, type: "next_step" } }),
      label: "BUY SIGNAL",
      badge: "next step",
      sentence: "Prospect showing next_step interest",
      shows: [],
      hides: [],
    },
    {
      name: "a battle card without strengths",
      text: answer({ battle_card: { ...battleCard, our_strengths: undefined } }),
      label: "BATTLE CARD",
      badge: "Acme",
      sentence: undefined,
      shows: ["WE WIN ON", "Cost"],
      hides: ["Speed"],
    },
  ])("styles the complete answer with $name", ({ text, label, badge, sentence, shows, hides }) => {
    renderPanel({ lastAIResponse: text });
    const shown = card() as HTMLElement;
    expect(shown).toHaveAttribute("data-scheme", label);
    const header = within(shown).getByText(label).parentElement!;
    expect(header).toHaveTextContent(badge);
    expect(within(shown).getByText("Ask about their timeline.")).toBeInTheDocument();
    if (sentence) expect(within(shown).getByText(sentence)).toBeInTheDocument();
    else expect(within(shown).queryByText(/^Prospect (raised|showing)/)).toBeNull();
    for (const text of shows) expect(within(shown).getByText(text, { exact: false })).toBeInTheDocument();
    for (const text of hides) expect(within(shown).queryByText(text, { exact: false })).toBeNull();
    // The header pill appears with the signal.
    expect(screen.getAllByText(label)).toHaveLength(2);
  });

  it.each([
    ["JSON without signals or response", '{"answer": "x"}'],
    ["null", "null"],
    ["a number", "42"],
    ["an array", '["a"]'],
    ["words", "Just say hello."],
  ])("shows %s as the raw text on a plain card", (_case, text) => {
    renderPanel({ lastAIResponse: text });
    expect(document.querySelector("[data-scheme]")).toBeNull();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it("uses a given analysis instead of the answer, and copies its response", async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    renderPanel({
      lastAIResponse: "raw text",
      isAIProcessing: false,
      currentSalesAnalysis: {
        response: "Given response",
        signals: { objection: { detected: true, type: "trust" } },
      },
    });
    expect(card()).toHaveAttribute("data-scheme", "OBJECTION");
    fireEvent.click(screen.getByRole("button", { name: "Copy to clipboard" }));
    await vi.waitFor(() => expect(writeText).toHaveBeenCalledWith("Given response"));
  });

  it("names the view, offers Ctrl+K and flips the view through the switch", () => {
    const setConversationMode = vi.fn();
    renderPanel({ lastTranscription: "Hi", setConversationMode });
    expect(screen.getByRole("heading", { name: "AI Response" })).toBeInTheDocument();
    expect(screen.getByText("Ctrl+K")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("switch", { name: "Conversation view" }));
    expect(setConversationMode).toHaveBeenCalledWith(true);
  });

  it("lists the earlier messages newest first, with stored signals, only beyond the current exchange", () => {
    const current = [
      message("u3", "user", "Current question", 30),
      message("a3", "assistant", "Current answer", 31),
    ];
    const { rerender } = renderPanel({
      conversationMode: true,
      lastTranscription: "Current question",
      lastAIResponse: "Current answer",
      conversation: { id: "c", title: "t", messages: current, createdAt: 0, updatedAt: 31 },
    });
    expect(screen.getByRole("heading", { name: "Conversation" })).toBeInTheDocument();
    expect(screen.queryByText("Previous")).toBeNull();

    const earlier = [
      message("u1", "user", "First question", 10),
      message(
        "a1",
        "assistant",
        answer({ competitor_mention: { detected: true, name: "Acme" } }, "Stored"),
        11,
      ),
      message("u2", "user", "Second question", 20),
      message("a2", "assistant", "Plain answer", 21),
    ];
    rerender(
      panel({
        conversationMode: true,
        lastTranscription: "Current question",
        lastAIResponse: "Current answer",
        conversation: {
          id: "c",
          title: "t",
          messages: [...current, ...earlier],
          createdAt: 0,
          updatedAt: 31,
        },
      }),
    );
    const section = screen.getByText("Previous").parentElement!;
    expect(
      within(section)
        .getAllByText(/question|answer|Stored/)
        .map((node) => node.textContent),
    ).toEqual(["Plain answer", "Second question", "Stored", "First question"]);
    expect(within(section).getByText("COMPETITOR")).toBeInTheDocument();
    expect(within(section).getByText("Competitor: Acme")).toBeInTheDocument();
    expect(within(section).getAllByText("Prospect")).toHaveLength(2);
    expect(within(section).getAllByText("AI")).toHaveLength(2);
  });
});
