import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";

import {
  createCompetitor,
  createObjection,
  getAllObjections,
  getCompetitor,
  toggleObjection,
} from "@/data/playbookStore";
import { PlaybookPage } from "@/dashboard/playbook/PlaybookPage";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

// Keystrokes without a pause between them: the tests type whole forms.
const user = userEvent.setup({ delay: null });

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();

function card(text: string): HTMLElement {
  const found = screen.getByText(text).closest<HTMLElement>("[data-card]");
  if (!found) throw new Error(`no card with ${text}`);
  return found;
}

async function seedObjections() {
  const price = await createObjection({
    trigger_phrase: "too expensive",
    label: "Price",
    rebuttals: ["ROI in 3 months", "Cheaper than a hire", "Monthly plan", "Discount for annual"],
  });
  await createObjection({ trigger_phrase: "not the right time", label: "", rebuttals: ["When is?"] });
  const off = await createObjection({
    trigger_phrase: "we use a rival",
    label: "Rival",
    rebuttals: ["a", "b"],
  });
  await toggleObjection(off.id, false);
  return price;
}

// Whole forms are typed and dialogs opened: room for a busy machine.
describe("PlaybookPage", { timeout: 30_000 }, () => {
  it("counts the cards and shows two items of each, the rest as a count", async () => {
    await seedObjections();
    render(<PlaybookPage />);
    expect(await screen.findByText("3 objections — 2 active")).toBeInTheDocument();
    expect(screen.getByRole("tab", { name: /Objections/ })).toHaveTextContent("3");
    expect(screen.getByRole("tab", { name: /Competitors/ })).toHaveTextContent(/^Competitors$/);

    const price = card('"too expensive"');
    expect(within(price).getByText("1. ROI in 3 months")).toBeInTheDocument();
    expect(within(price).getByText("2. Cheaper than a hire")).toBeInTheDocument();
    expect(within(price).queryByText(/Monthly plan/)).toBeNull();
    expect(within(price).getByText("+2 more rebuttals")).toBeInTheDocument();
    expect(within(price).getByText("4 rebuttals")).toBeInTheDocument();
    expect(within(card('"not the right time"')).getByText("1 rebuttal")).toBeInTheDocument();
    expect(card('"we use a rival"')).toHaveClass("opacity-50");
  });

  it("adds an objection with at most five rebuttals, none of them blank", async () => {
    render(<PlaybookPage />);
    expect(
      await screen.findByText("Add objections you hear on calls — the AI will surface rebuttals instantly."),
    ).toBeInTheDocument();
    await user.click(screen.getAllByRole("button", { name: "Add Objection" })[0]!);
    const dialog = await screen.findByRole("dialog");
    const save = within(dialog).getByRole("button", { name: "Add Objection" });
    const input = within(dialog).getByPlaceholderText("Type a rebuttal and press Enter...");
    const plus = within(dialog).getByRole("button", { name: "Add to Rebuttals *" });

    await user.type(within(dialog).getByLabelText("Trigger Phrase *"), "   ");
    await user.type(input, "   {Enter}");
    expect(within(dialog).getByText("(0/5 — top 3 shown on card)")).toBeInTheDocument();
    for (const rebuttal of ["one", "two", "three", "four", "five"])
      await user.type(input, `${rebuttal}{Enter}`);
    expect(save).toBeDisabled();
    expect(input).toBeDisabled();
    expect(plus).toBeDisabled();
    expect(within(dialog).getByText("(5/5 — top 3 shown on card)")).toBeInTheDocument();

    await user.click(within(dialog).getByRole("button", { name: "Remove three" }));
    expect(input).toBeEnabled();
    await user.type(input, "six{Enter}");
    await user.type(within(dialog).getByLabelText("Trigger Phrase *"), "budget ");
    await user.click(save);

    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await getAllObjections()).toEqual([
      expect.objectContaining({
        trigger_phrase: "   budget ",
        label: "",
        rebuttals: ["one", "two", "four", "five", "six"],
        product_id: null,
      }),
    ]);
    expect(await screen.findByText("1 objection — 1 active")).toBeInTheDocument();
  });

  it("switches a card off at once and back on when the store refuses", async () => {
    await seedObjections();
    render(<PlaybookPage />);
    await screen.findByText("3 objections — 2 active");
    host().fail("plugin:sql|execute", "database is locked");
    const price = card('"too expensive"');
    await user.click(within(price).getByRole("switch", { name: "Disable" }));
    await waitFor(() => expect(logged("error")).toContain("Error toggling objection:"));
    expect(card('"too expensive"')).not.toHaveClass("opacity-50");
    expect(within(card('"too expensive"')).getByRole("switch")).toBeChecked();
  });

  it("names an unlabelled objection by its trigger phrase when asking to delete it", async () => {
    await seedObjections();
    render(<PlaybookPage />);
    const unlabelled = await waitFor(() => card('"not the right time"'));
    await user.click(within(unlabelled).getByRole("button", { name: "Card actions" }));
    await user.click(await screen.findByRole("menuitem", { name: "Delete" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("heading", { name: "Delete Objection" })).toBeInTheDocument();
    expect(
      within(dialog).getByText('Are you sure you want to delete "not the right time"?'),
    ).toBeInTheDocument();
    expect(within(dialog).queryByRole("button", { name: "Close" })).toBeNull();
    await user.click(within(dialog).getByRole("button", { name: "Delete" }));
    expect(await screen.findByText("2 objections — 1 active")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("edits a competitor from its stored card, afresh on each opening, and keeps the form when saving fails", async () => {
    const rival = await createCompetitor({
      name: "Rival",
      differentiators: ["Faster", "Cheaper"],
      stat: "40% lower cost",
      pivot_line: "",
    });
    render(<PlaybookPage />);
    await user.click(await screen.findByRole("tab", { name: /Competitors/ }));
    const openEditor = async () => {
      await user.click(
        within(await waitFor(() => card("Rival"))).getByRole("button", { name: "Card actions" }),
      );
      await user.click(await screen.findByRole("menuitem", { name: "Edit" }));
      return screen.findByRole("dialog");
    };

    let dialog = await openEditor();
    expect(within(dialog).getByRole("heading", { name: "Edit Competitor" })).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Competitor Name *")).toHaveValue("Rival");
    expect(within(dialog).getByLabelText("Proof Stat")).toHaveValue("40% lower cost");
    expect(within(dialog).getByText("(2/5 — top 3 shown on card)")).toBeInTheDocument();
    await user.click(within(dialog).getByRole("button", { name: "Remove Faster" }));
    await user.type(within(dialog).getByLabelText("Pivot Line"), "Why now?");
    await user.click(within(dialog).getByRole("button", { name: "Update" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await getCompetitor(rival.id)).toEqual(
      expect.objectContaining({
        differentiators: ["Cheaper"],
        stat: "40% lower cost",
        pivot_line: "Why now?",
      }),
    );

    dialog = await openEditor();
    expect(within(dialog).getByLabelText("Pivot Line")).toHaveValue("Why now?");
    await user.clear(within(dialog).getByLabelText("Proof Stat"));
    host().fail("plugin:sql|execute", "database is locked");
    await user.click(within(dialog).getByRole("button", { name: "Update" }));
    await waitFor(() => expect(logged("error")).toContain("Error updating competitor:"));
    expect(screen.getByRole("dialog")).toBe(dialog);
    expect(within(dialog).getByLabelText("Proof Stat")).toHaveValue("");
    expect(within(dialog).getByRole("button", { name: "Update" })).toBeEnabled();
  });

  it("shows a competitor's statistic and pivot line only when it has them", async () => {
    await createCompetitor({
      name: "Rival",
      differentiators: ["Faster", "Cheaper", "Friendlier"],
      stat: "40% lower cost",
      pivot_line: "What do you value there?",
    });
    await createCompetitor({ name: "Bare", differentiators: ["Simpler"], stat: "", pivot_line: "" });
    render(<PlaybookPage />);
    await user.click(await screen.findByRole("tab", { name: /Competitors/ }));
    expect(await screen.findByText("2 competitors — 2 active")).toBeInTheDocument();
    const rival = card("Rival");
    expect(within(rival).getByText("✓ Faster")).toBeInTheDocument();
    expect(within(rival).getByText("+1 more differentiators")).toBeInTheDocument();
    expect(within(rival).getByText("📊 40% lower cost")).toBeInTheDocument();
    expect(within(rival).getByText('"What do you value there?"')).toBeInTheDocument();
    const bare = card("Bare");
    expect(within(bare).queryByText(/📊/)).toBeNull();
    expect(within(bare).queryByText(/"/)).toBeNull();
  });
});
