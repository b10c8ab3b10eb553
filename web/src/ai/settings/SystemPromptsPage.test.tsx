import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { DefaultSalesCoachPrompt } from "@/ai/chat/salesPrompts";
import { SystemPromptsPage } from "@/ai/settings/SystemPromptsPage";
import { AppContext } from "@/core/appContext";
import { appContextValue } from "@test/appContextValue";
import { PAGE_TEST } from "@test/pageTest";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const sql = (query: string) => host().sql.database.exec(query);

let setSystemPrompt = vi.fn<(prompt: string) => void>();

beforeEach(() => {
  localStorage.clear();
  setSystemPrompt = vi.fn<(prompt: string) => void>();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

function seed() {
  sql(`INSERT INTO system_prompts (id, name, prompt, created_at) VALUES
    (1, 'Closer', 'Ask for the deal.', '2026-01-01 09:00:00'),
    (2, 'Reviewer', 'Gives a careful code review.', '2026-02-01 09:00:00'),
    (3, 'Coach', 'Coaches the seller.', '2026-03-01 09:00:00')`);
}

function renderPage() {
  return render(
    <MemoryRouter>
      <AppContext value={appContextValue({ setSystemPrompt })}>
        <SystemPromptsPage />
      </AppContext>
    </MemoryRouter>,
  );
}

// The prompt cards are the only elements that carry a pressed state.
const cards = () => [...document.querySelectorAll<HTMLElement>("[aria-pressed]")];
const cardNames = () => cards().map((element) => element.querySelector("p")?.textContent);

async function shownCards() {
  await waitFor(() => expect(cards().length).toBeGreaterThan(0));
  return cardNames();
}

function card(name: string): HTMLElement {
  const found = cards().find((element) => element.querySelector("p")?.textContent === name);
  if (!found) throw new Error(`no card ${name}`);
  return found;
}

async function openMenuItem(name: string, item: "Edit" | "Delete") {
  await userEvent.click(screen.getByRole("button", { name: `Actions for ${name}` }));
  await userEvent.click(await screen.findByRole("menuitem", { name: item }));
}

describe("SystemPromptsPage", PAGE_TEST, () => {
  it("lists the oldest prompt first and searches name and text without regard to case", async () => {
    seed();
    renderPage();
    expect(await shownCards()).toEqual(["Closer", "Reviewer", "Coach"]);
    await userEvent.type(screen.getByPlaceholderText("Search system prompts..."), "REVIEW");
    expect(cardNames()).toEqual(["Reviewer"]);
    await userEvent.clear(screen.getByPlaceholderText("Search system prompts..."));
    await userEvent.type(screen.getByPlaceholderText("Search system prompts..."), "nothing like it");
    expect(screen.getByText("No prompts found")).toBeInTheDocument();
    expect(screen.getByText("Create a new prompt to get started")).toBeInTheDocument();
  });

  it("creates a prompt and makes it the selected one", async () => {
    localStorage.setItem("selected_Talvero_prompt", "old");
    renderPage();
    await screen.findByText("No prompts found");
    await userEvent.click(screen.getByRole("button", { name: "Create New" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Create System Prompt")).toBeInTheDocument();
    const create = within(dialog).getByRole("button", { name: "Create" });
    await userEvent.type(within(dialog).getByLabelText("Name"), "  ");
    await userEvent.type(within(dialog).getByLabelText("System Prompt"), "Be brief.");
    expect(create).toBeDisabled();
    await userEvent.type(within(dialog).getByLabelText("Name"), "Brief");
    await userEvent.click(create);

    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(card("Brief")).toHaveAttribute("aria-pressed", "true");
    expect(within(card("Brief")).getByLabelText("Selected")).toBeInTheDocument();
    expect(localStorage.getItem("selected_system_prompt_id")).toBe("1");
    expect(localStorage.getItem("system_prompt")).toBe("Be brief.");
    expect(localStorage.getItem("selected_Talvero_prompt")).toBeNull();
    expect(setSystemPrompt).toHaveBeenLastCalledWith("Be brief.");
  });

  it("edits a prompt through its menu without selecting the card, and selects by a click", async () => {
    seed();
    renderPage();
    await shownCards();
    await openMenuItem("Closer", "Edit");
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Edit System Prompt")).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Name")).toHaveValue("Closer");
    await userEvent.clear(within(dialog).getByLabelText("System Prompt"));
    await userEvent.type(within(dialog).getByLabelText("System Prompt"), "Close it.");
    await userEvent.click(within(dialog).getByRole("button", { name: "Update" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(card("Closer")).toHaveTextContent("Close it.");
    expect(card("Closer")).toHaveAttribute("aria-pressed", "false");
    expect(localStorage.getItem("selected_system_prompt_id")).toBeNull();

    await userEvent.click(card("Coach"));
    expect(card("Coach")).toHaveAttribute("aria-pressed", "true");
    expect(localStorage.getItem("selected_system_prompt_id")).toBe("3");
    expect(setSystemPrompt).toHaveBeenLastCalledWith("Coaches the seller.");
  });

  it("deletes a prompt after confirmation", async () => {
    seed();
    renderPage();
    await shownCards();
    await openMenuItem("Reviewer", "Delete");
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText('Are you sure you want to delete "Reviewer"?')).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(cardNames()).toEqual(["Closer", "Coach"]));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("keeps the editor open with its text and shows the failure when saving fails", async () => {
    renderPage();
    await screen.findByText("No prompts found");
    host().fail("plugin:sql|execute", "database is locked");
    await userEvent.click(screen.getByRole("button", { name: "Create New" }));
    const dialog = await screen.findByRole("dialog");
    await userEvent.type(within(dialog).getByLabelText("Name"), "Brief");
    await userEvent.type(within(dialog).getByLabelText("System Prompt"), "Be brief.");
    await userEvent.click(within(dialog).getByRole("button", { name: "Create" }));
    // The banner sits on the page behind the dialog, so it is hidden from the accessibility tree meanwhile.
    expect(await screen.findByRole("alert", { hidden: true })).toHaveTextContent(
      "Failed to create system prompt",
    );
    expect(within(dialog).getByLabelText("Name")).toHaveValue("Brief");
    expect(console.error).toHaveBeenCalledWith("Failed to save prompt:", "database is locked");
  });
});

describe("stored selection", PAGE_TEST, () => {
  it.each([
    [
      "a deleted prompt's id is removed; the default becomes active while none is stored",
      "9",
      "",
      null,
      true,
    ],
    ["a deleted prompt's id is removed; a stored text stays active", "9", "Mine", null, false],
    ["an id that is no number selects nothing and is left in place", "abc", "", "abc", false],
  ])("%s", async (_case, storedId, storedText, idAfter, defaultSet) => {
    seed();
    localStorage.setItem("selected_system_prompt_id", storedId);
    localStorage.setItem("system_prompt", storedText);
    renderPage();
    await shownCards();
    await waitFor(() => expect(localStorage.getItem("selected_system_prompt_id")).toBe(idAfter));
    expect(localStorage.getItem("system_prompt")).toBe(defaultSet ? DefaultSalesCoachPrompt : storedText);
    expect(setSystemPrompt).toHaveBeenCalledTimes(defaultSet ? 1 : 0);
    expect(cards().filter((element) => element.getAttribute("aria-pressed") === "true")).toEqual([]);
  });

  it("keeps the selection while the list is empty and follows a stored one into the context", async () => {
    localStorage.setItem("selected_system_prompt_id", "2");
    const first = renderPage();
    await screen.findByText("No prompts found");
    expect(localStorage.getItem("selected_system_prompt_id")).toBe("2");
    first.unmount();

    seed();
    renderPage();
    await shownCards();
    expect(card("Reviewer")).toHaveAttribute("aria-pressed", "true");
    expect(setSystemPrompt).toHaveBeenCalledWith("Gives a careful code review.");
    // Following the list never writes the text; only a selection does.
    expect(localStorage.getItem("system_prompt")).toBeNull();
  });
});

describe("SystemPromptGenerator", PAGE_TEST, () => {
  async function openGenerator() {
    renderPage();
    await screen.findByText("No prompts found");
    await userEvent.click(screen.getByRole("button", { name: "Create New" }));
    const dialog = await screen.findByRole("dialog");
    await userEvent.type(within(dialog).getByLabelText("Name"), "Typed");
    await userEvent.type(within(dialog).getByLabelText("System Prompt"), "Typed text");
    await userEvent.click(within(dialog).getByRole("button", { name: "Generate with AI" }));
    await screen.findByText("Generate a system prompt");
    return dialog;
  }

  it("replaces the typed name and text with the generated ones, sending the trimmed description", async () => {
    host().answer("create_system_prompt", { prompt_name: "Reviewer", system_prompt: "Review code." });
    const dialog = await openGenerator();
    await userEvent.type(screen.getByLabelText("Describe the prompt"), "  code reviews  ");
    await userEvent.click(screen.getByRole("button", { name: "Generate" }));
    await waitFor(() => expect(screen.queryByText("Generate a system prompt")).not.toBeInTheDocument());
    expect(host().callsOf("create_system_prompt")[0]?.args).toEqual({ userPrompt: "code reviews" });
    expect(within(dialog).getByLabelText("Name")).toHaveValue("Reviewer");
    expect(within(dialog).getByLabelText("System Prompt")).toHaveValue("Review code.");
  });

  it.each([
    ["an answer without a name changes nothing", { prompt_name: "", system_prompt: "Review code." }, null],
    [
      "a failed command shows the fallback text",
      new Error("Server error (500 Internal Server Error): down"),
      "Failed to generate prompt",
    ],
  ])("%s", async (_case, answer, message) => {
    if (answer instanceof Error) host().fail("create_system_prompt", answer.message);
    else host().answer("create_system_prompt", answer);
    const dialog = await openGenerator();
    await userEvent.type(screen.getByLabelText("Describe the prompt"), "reviews");
    await userEvent.click(screen.getByRole("button", { name: "Generate" }));
    await waitFor(() => expect(host().callsOf("create_system_prompt")).toHaveLength(1));
    await waitFor(() => expect(screen.getByRole("button", { name: "Generate" })).toBeEnabled());
    expect(screen.getByLabelText("Describe the prompt")).toHaveValue("reviews");
    if (message) expect(screen.getByText(message)).toBeInTheDocument();
    expect(within(dialog).getByLabelText("Name")).toHaveValue("Typed");
    expect(within(dialog).getByLabelText("System Prompt")).toHaveValue("Typed text");
    // Generator failures stay in the popover.
    expect(screen.queryByRole("alert", { hidden: true })).not.toBeInTheDocument();
  });
});
