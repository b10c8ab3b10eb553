import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes, useParams } from "react-router";
import { describe, expect, it } from "vitest";

import { NewCallSessionDialog } from "@/dashboard/calls/NewCallSessionDialog";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const user = userEvent.setup({ delay: null });
const host = fakeHostPerTest("dashboard");
const logged = recordConsole();

function OpenedSession() {
  return <p>opened {useParams().id}</p>;
}

function renderDialog() {
  let open = true;
  const view = render(
    <MemoryRouter initialEntries={["/chats"]}>
      <Routes>
        <Route
          path="/chats"
          element={<NewCallSessionDialog isOpen={open} onOpenChange={(next) => (open = next)} />}
        />
        <Route path="/chats/view/:id" element={<OpenedSession />} />
        <Route path="/business-settings" element={<p>business setup</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return { view, isOpen: () => open };
}

describe("NewCallSessionDialog", { timeout: 20_000 }, () => {
  it("creates a session under the trimmed title in English, opens it and closes", async () => {
    const { isOpen } = renderDialog();
    const dialog = await screen.findByRole("dialog");
    const create = within(dialog).getByRole("button", { name: "Create Session" });
    await user.type(within(dialog).getByLabelText("Session Title *"), "   ");
    expect(create).toBeDisabled();
    await user.type(within(dialog).getByLabelText("Session Title *"), "Pricing call  ");
    await user.click(create);

    const opened = await screen.findByText(/^opened conv_/);
    const stored = host()
      .sql.database.prepare(
        "SELECT id, title, product_id, language FROM conversations WHERE id LIKE 'conv_%'",
      )
      .all() as { id: string }[];
    expect(stored).toEqual([
      {
        id: expect.stringMatching(/^conv_/) as unknown,
        title: "Pricing call",
        product_id: null,
        language: "en",
      },
    ]);
    expect(opened).toHaveTextContent(`opened ${stored[0]!.id}`);
    expect(isOpen()).toBe(false);
  });

  it("creates the session on Enter in the title", async () => {
    renderDialog();
    const dialog = await screen.findByRole("dialog");
    await user.type(within(dialog).getByLabelText("Session Title *"), "Pricing call{Enter}");
    expect(await screen.findByText(/^opened conv_/)).toBeInTheDocument();
  });

  // The dialog is a form: any other button or field that submitted it would store a stray session.
  it.each([
    [
      '"Go to Products Settings"',
      async (dialog: HTMLElement) => {
        await user.click(await within(dialog).findByRole("button", { name: "Go to Products Settings" }));
        expect(await screen.findByText("business setup")).toBeInTheDocument();
      },
    ],
    [
      'Enter in "Search languages..."',
      async (dialog: HTMLElement) => {
        await user.type(within(dialog).getByPlaceholderText("Search languages..."), "deu{Enter}");
        expect(within(dialog).getByPlaceholderText("Search languages...")).toHaveValue("deu");
      },
    ],
  ])("creates no session on %s with a title typed", async (_case, act) => {
    const { isOpen } = renderDialog();
    const dialog = await screen.findByRole("dialog");
    await user.type(within(dialog).getByLabelText("Session Title *"), "Pricing call");
    await act(dialog);

    expect(host().sql.database.prepare("SELECT id FROM conversations WHERE id LIKE 'conv_%'").all()).toEqual(
      [],
    );
    expect(screen.queryByText(/^opened conv_/)).not.toBeInTheDocument();
    expect(isOpen()).toBe(true);
  });

  it("stays open with the typed title when the session cannot be stored", async () => {
    const { isOpen } = renderDialog();
    const dialog = await screen.findByRole("dialog");
    await user.type(within(dialog).getByLabelText("Session Title *"), "Pricing call");
    host().fail("plugin:sql|batch", "database is locked");
    await user.click(within(dialog).getByRole("button", { name: "Create Session" }));

    await waitFor(() => expect(logged("error")).toContain("Failed to create conversation:"));
    expect(within(dialog).getByLabelText("Session Title *")).toHaveValue("Pricing call");
    expect(within(dialog).getByRole("button", { name: "Create Session" })).toBeEnabled();
    expect(isOpen()).toBe(true);
  });
});
