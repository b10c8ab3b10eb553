import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router";
import { beforeEach, describe, expect, it } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { CallTranscriptPage } from "@/dashboard/calls/CallTranscriptPage";
import type { Message } from "@/data/conversation";
import { createConversation } from "@/data/conversationStore";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

process.env.TZ = "UTC";

const host = fakeHostPerTest("dashboard");
const model = scriptedModelPerTest(host);
recordConsole();

const at = (day: number, hour: number, minute: number, second = 0) =>
  Date.UTC(2026, 11, day, hour, minute, second);

function message(id: string, role: Message["role"], content: string, timestamp: number): Message {
  return { id, role, content, timestamp };
}

async function store(messages: Message[]) {
  await createConversation({ id: "conv_1", title: "Pricing call", createdAt: 1, updatedAt: 2, messages });
}

function openTranscript() {
  return render(
    <AppProvider>
      <MemoryRouter initialEntries={["/", "/chats", "/calls/view/conv_1"]} initialIndex={2}>
        <Routes>
          <Route path="/" element={<p>home</p>} />
          <Route path="/chats" element={<p>call sessions</p>} />
          <Route path="/calls/view/:conversationId" element={<CallTranscriptPage />} />
        </Routes>
      </MemoryRouter>
    </AppProvider>,
  );
}

beforeEach(() => answerAppStart(host()));

describe("CallTranscriptPage", () => {
  it("lists the prospect and the suggestions by day, leaving the seller's side out", async () => {
    await store([
      message("m1", "user", "We spend days on reports.", at(14, 14, 5, 33)),
      message("m2", "user", "What now?[FROM:SELLER]", at(14, 14, 6)),
      message("m3", "assistant", "[FOR:SELLER] Ask about the team.", at(14, 14, 7)),
      message("m4", "assistant", "Ask how **many** people do it. [for:seller]", at(14, 14, 8)),
      message("m5", "user", "About ten.", at(15, 9, 0)),
    ]);
    openTranscript();

    expect(await screen.findByText("Pricing call")).toBeInTheDocument();
    // Markers are told apart as written, so the lower-case one leaves its answer a suggested reply.
    expect(screen.getByText("3 entries · 2 prospect · 1 suggested replies")).toBeInTheDocument();
    expect(screen.getByText("2 prospect turns · 1 suggested replies")).toBeInTheDocument();
    expect(screen.getAllByRole("separator").map((divider) => divider.textContent)).toEqual([
      "Mon, Dec 14 · 2026",
      "Tue, Dec 15 · 2026",
    ]);
    const entries = document.querySelectorAll("[data-kind]");
    expect([...entries].map((entry) => entry.getAttribute("data-kind"))).toEqual([
      "Prospect",
      "Suggested reply",
      "Prospect",
    ]);
    expect(within(entries[0] as HTMLElement).getByText("02:05:33 PM")).toBeInTheDocument();
    expect(screen.queryByText(/What now\?/)).toBeNull();
    expect(screen.getByText("Ask how **many** people do it.")).toBeInTheDocument();
  });

  it("shows No transcript yet for a call of only the seller's side", async () => {
    await store([
      message("m1", "user", "What now?[FROM:SELLER]", at(14, 14, 0)),
      message("m2", "assistant", "[FOR:SELLER] Ask about budget.", at(14, 14, 1)),
    ]);
    openTranscript();
    expect(await screen.findByText("No transcript yet")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Create Analytics" })).toBeDisabled();
  });

  it("creates the report on the first click, then offers to view it with its deal score", async () => {
    await store([
      message("m1", "user", "We spend days on reports.", at(14, 14, 0)),
      message("m2", "assistant", "Ask how many people do it.", at(14, 14, 1)),
    ]);
    model.answer(
      JSON.stringify({ deal_score: 64, outcome: "won", pain_points: [], call_summary: "A good call." }),
    );
    openTranscript();

    // The button is there from the start but takes a click only once the transcript has been read.
    const create = await screen.findByRole("button", { name: "Create Analytics" });
    await waitFor(() => expect(create).toBeEnabled());
    fireEvent.click(create);
    expect(await screen.findByText("A good call.")).toBeInTheDocument();
    expect(model.requests).toHaveLength(1);
    // The open dialog hides the page from the accessibility tree.
    expect(await screen.findByRole("button", { name: "View Analytics", hidden: true })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Deal score: 64/100", hidden: true })).toBeInTheDocument();
    expect(host().sql.database.prepare("SELECT deal_score FROM call_analytics").all()).toEqual([
      { deal_score: 64 },
    ]);
  });

  it.each([
    ["goes back once the session is deleted", null, 0],
    ["stays and shows the failure when the deletion fails", "database is locked", 1],
  ])("on Delete confirmed, %s", async (_case, failure, left) => {
    await store([message("m1", "user", "We spend days on reports.", at(14, 14, 0))]);
    openTranscript();
    await screen.findByText("We spend days on reports.");
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    if (failure) host().fail("plugin:sql|execute", failure);
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Delete" }));

    if (failure) {
      expect(await screen.findByRole("alert")).toHaveTextContent(
        "Failed to delete conversation. Please try again.",
      );
      expect(screen.getByText("We spend days on reports.")).toBeInTheDocument();
    } else {
      expect(await screen.findByText("call sessions")).toBeInTheDocument();
    }
    expect(
      host().sql.database.prepare("SELECT id FROM conversations WHERE id = 'conv_1'").all(),
    ).toHaveLength(left);
  });

  it("deletes once and goes back one page on a double click, the button busy meanwhile", async () => {
    host().answer("plugin:event|emit", null);
    await store([message("m1", "user", "We spend days on reports.", at(14, 14, 0))]);
    openTranscript();
    await screen.findByText("We spend days on reports.");
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    const confirm = within(await screen.findByRole("dialog")).getByRole("button", { name: "Delete" });
    fireEvent.click(confirm);
    expect(confirm).toBeDisabled();
    expect(confirm).toHaveTextContent("Deleting...");
    fireEvent.click(confirm);

    expect(await screen.findByText("call sessions")).toBeInTheDocument();
    expect(
      host()
        .callsOf("plugin:sql|execute")
        .filter(({ args }) => String(args.query).startsWith("DELETE FROM conversations")),
    ).toHaveLength(1);
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(screen.getByText("call sessions")).toBeInTheDocument();
    expect(screen.queryByText("home")).toBeNull();
  });

  it("shows Call Transcript for a conversation that is not stored", async () => {
    openTranscript();
    expect(await screen.findByText("No transcript yet")).toBeInTheDocument();
    expect(screen.getByText("Call Transcript")).toBeInTheDocument();
  });
});
