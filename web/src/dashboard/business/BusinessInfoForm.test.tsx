import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";

import { BusinessInfoForm } from "@/dashboard/business/BusinessInfoForm";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

// Keystrokes without a pause between them: the tests type whole forms.
const user = userEvent.setup({ delay: null });

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();
const profile = () => host().sql.database.prepare("SELECT * FROM business_info WHERE id = 'default'").get();
const saveButton = () => screen.getByRole("button", { name: /Save Changes|Saving/ });

// Whole forms are typed and dialogs opened: room for a busy machine.
describe("BusinessInfoForm", { timeout: 30_000 }, () => {
  it("starts empty on a new database and saves what was typed and chosen, untrimmed, by stored value", async () => {
    render(<BusinessInfoForm />);
    const name = await screen.findByPlaceholderText("Acme Corp");
    expect(name).toHaveValue("");
    expect(screen.getByText("Select industry...")).toBeInTheDocument();
    expect(screen.getByText("Select size...")).toBeInTheDocument();
    expect(saveButton()).toBeDisabled();

    await user.type(name, "  Acme ");
    await user.click(screen.getAllByRole("combobox")[1]!);
    await user.click(screen.getByRole("option", { name: "11–50 employees" }));
    await user.click(screen.getAllByRole("combobox")[0]!);
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toHaveLength(11);
    await user.click(screen.getByRole("option", { name: "Recruiting / Staffing" }));
    expect(saveButton()).toBeEnabled();
    await user.click(saveButton());

    await waitFor(() => expect(saveButton()).toBeDisabled());
    expect(profile()).toMatchObject({
      company_name: "  Acme ",
      company_size: "11-50",
      industry: "Recruiting / Staffing",
      website: "",
    });
    expect(screen.getByRole("combobox", { name: "Company Size" })).toHaveTextContent("11–50 employees");
  });

  it("stores empty texts for fields that were cleared", async () => {
    host()
      .sql.database.prepare(
        `UPDATE business_info SET company_name = 'Acme', website = 'acme.io', description = 'CRM',
         target_customer = 'SMBs', value_prop = 'Fast' WHERE id = 'default'`,
      )
      .run();
    render(<BusinessInfoForm />);
    await screen.findByDisplayValue("Acme");
    for (const value of ["Acme", "acme.io", "CRM", "SMBs", "Fast"]) {
      await user.clear(screen.getByDisplayValue(value));
    }
    await user.click(saveButton());
    await waitFor(() => expect(saveButton()).toBeDisabled());
    expect(profile()).toMatchObject({
      company_name: "",
      industry: "",
      website: "",
      description: "",
      target_customer: "",
      value_prop: "",
      company_size: "",
    });
  });

  it("keeps the typed form and the changed mark when the save fails", async () => {
    render(<BusinessInfoForm />);
    await user.type(await screen.findByPlaceholderText("Acme Corp"), "Acme");
    host().fail("plugin:sql|execute", "database is locked");
    await user.click(saveButton());
    await waitFor(() => expect(logged("error")).toContain("Error saving business info:"));
    expect(screen.getByPlaceholderText("Acme Corp")).toHaveValue("Acme");
    expect(saveButton()).toBeEnabled();
  });
});
