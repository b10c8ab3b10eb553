import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";

import { createProduct, getProducts, type NewProduct } from "@/data/businessStore";
import { ProductsPanel } from "@/dashboard/business/ProductsPanel";
import type { CommandArgs } from "@test/fakeHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

// Keystrokes without a pause between them: the tests type whole forms.
const user = userEvent.setup({ delay: null });

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();
const DATA = "/data/com.brennic.Talvero";

function product(name: string, changes: Partial<NewProduct> = {}): Promise<unknown> {
  const empty = { tagline: "", description: "", pricing: "", target_persona: "", proof_points: "" };
  return createProduct({ name, ...empty, ...changes });
}

function card(name: string): HTMLElement {
  const found = screen.getByText(name).closest<HTMLElement>("[data-product]");
  if (!found) throw new Error(`no card for ${name}`);
  return found;
}

async function openNewProduct() {
  await user.click(await screen.findByRole("button", { name: "Add Product" }));
  return screen.findByRole("dialog");
}

// Whole forms are typed and dialogs opened: room for a busy machine.
describe("ProductsPanel", { timeout: 30_000 }, () => {
  it("invites a first product on an empty list and counts the products once there are some", async () => {
    const { unmount } = render(<ProductsPanel />);
    expect(
      await screen.findByText("Add the products you sell to power live call cards."),
    ).toBeInTheDocument();
    expect(screen.getByText("No products yet")).toBeInTheDocument();
    unmount();

    await product("Acme CRM", { key_features: ["a", "b", "c", "d", "e"], pricing: "$99/mo" });
    await product("Acme Voice");
    render(<ProductsPanel />);
    expect(await screen.findByText("2 products — default loads at call start")).toBeInTheDocument();
    const acme = card("Acme CRM");
    expect(within(acme).getByText("Default")).toBeInTheDocument();
    expect(["a", "b", "c", "+2"].map((chip) => within(acme).getByText(chip))).toHaveLength(4);
    expect(within(acme).queryByText("d")).toBeNull();
    expect(within(card("Acme Voice")).getByText("No description yet")).toBeInTheDocument();
    expect(within(card("Acme Voice")).queryByText("Default")).toBeNull();
  });

  it("keeps Add Product disabled for a blank name and saves a name with spaces around it as typed", async () => {
    render(<ProductsPanel />);
    const dialog = await openNewProduct();
    const save = within(dialog).getByRole("button", { name: "Add Product" });
    const name = within(dialog).getByPlaceholderText("Acme CRM");
    await user.type(name, "   ");
    expect(save).toBeDisabled();
    await user.type(name, "Acme ");

    const feature = within(dialog).getByPlaceholderText("Add a feature...");
    await user.type(feature, "  Auto-fill  {Enter}");
    await user.type(feature, "   {Enter}");
    await user.type(feature, "Auto-fill{Enter}Forecasts{Enter}");
    await user.click(within(dialog).getAllByRole("button", { name: "Remove Forecasts" })[0]!);
    await user.type(within(dialog).getByPlaceholderText("Add a use case..."), "Demos{Enter}");
    await user.click(save);

    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await getProducts()).toEqual([
      expect.objectContaining({
        name: "   Acme ",
        key_features: ["Auto-fill", "Auto-fill"],
        use_cases: ["Demos"],
        isDefault: true,
      }),
    ]);
    expect(await screen.findByText("1 product — default loads at call start")).toBeInTheDocument();
  });

  it("stores chosen documents as the product's sources, files of one name sharing a description", async () => {
    const written: string[] = [];
    host()
      .answer("plugin:path|resolve_directory", DATA)
      .answer("plugin:fs|mkdir", null)
      .answer("plugin:fs|write_file", ({ path }: CommandArgs) => void written.push(String(path)));
    render(<ProductsPanel />);
    const dialog = await openNewProduct();
    await user.type(within(dialog).getByPlaceholderText("Acme CRM"), "Acme");
    const picker = within(dialog).getByTestId<HTMLInputElement>("document-picker");
    expect(picker).toHaveAttribute("accept", ".pdf,.txt,.md,.doc,.docx,.csv");
    await user.upload(picker, [
      new File(["x".repeat(3000)], "Price list (2024).pdf"),
      new File(["y"], "notes.md"),
    ]);
    await user.upload(picker, new File(["z"], "Price list (2024).pdf"));
    expect(within(dialog).getByText("Files to attach (3)")).toBeInTheDocument();
    expect(within(dialog).getAllByText("(3 KB)")).toHaveLength(1);

    const describe = within(dialog).getAllByPlaceholderText(
      "Describe what this document contains (for AI to decide when to use)",
    );
    await user.type(describe[0]!, "2024 prices");
    expect(describe[2]).toHaveValue("2024 prices");
    await user.click(within(dialog).getByRole("button", { name: "Add Product" }));

    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(written).toHaveLength(3);
    expect(written[0]).toMatch(new RegExp(`^${DATA}/documents/rag_\\d+_Price_list__2024_\\.pdf$`));
    const sources = host()
      .sql.database.prepare("SELECT title, description, source_value FROM rag_sources ORDER BY source_value")
      .all();
    expect(sources.map((source) => (source as { description: string }).description).sort()).toEqual([
      "2024 prices",
      "2024 prices",
      "Document for Acme",
    ]);
  });

  it("stays open when a document cannot be stored, and saving again makes no second product", async () => {
    let refusals = 1;
    host()
      .answer("plugin:path|resolve_directory", DATA)
      .answer("plugin:fs|mkdir", null)
      .answer("plugin:fs|write_file", () => {
        if (refusals-- > 0) throw new Error("Failed to write file: No space left on device");
      });
    render(<ProductsPanel />);
    const dialog = await openNewProduct();
    await user.type(within(dialog).getByPlaceholderText("Acme CRM"), "Acme");
    await user.upload(within(dialog).getByTestId("document-picker"), new File(["x"], "deck.pdf"));
    const save = within(dialog).getByRole("button", { name: "Add Product" });
    await user.click(save);
    await waitFor(() => expect(save).toBeEnabled());
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    expect(await getProducts()).toHaveLength(1);
    expect(logged("error")).toEqual(["Failed to save product with documents:"]);

    await user.click(save);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const [saved] = await getProducts();
    expect(await getProducts()).toHaveLength(1);
    expect(host().sql.database.prepare("SELECT product_id FROM product_rag_links").all()).toEqual([
      { product_id: saved!.id },
    ]);
  });

  it("asks before deleting a product and names it in double quotes", async () => {
    await product("Acme CRM");
    render(<ProductsPanel />);
    await user.click(
      within(await waitFor(() => card("Acme CRM"))).getByRole("button", { name: "Product actions" }),
    );
    await user.click(await screen.findByRole("menuitem", { name: "Delete" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText('Are you sure you want to delete "Acme CRM"?')).toBeInTheDocument();
    await user.click(within(dialog).getByRole("button", { name: "Delete" }));
    expect(await screen.findByText("No products yet")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
