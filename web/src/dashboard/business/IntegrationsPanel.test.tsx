import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";

import { PLACEHOLDER_TOKEN } from "@/dashboard/business/integrationCatalog";
import { IntegrationsPanel } from "@/dashboard/business/IntegrationsPanel";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

// Keystrokes without a pause between them: the tests type whole forms.
const user = userEvent.setup({ delay: null });

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();
const sql = (query: string) => host().sql.database.exec(query);
function card(id: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(`[data-integration=${id}]`);
  if (!found) throw new Error(`no card for ${id}`);
  return found;
}

function keychain() {
  const items = new Map<string, string>();
  host()
    .answer("plugin:keychain|save_item", ({ key, password }: Record<string, string>) => {
      items.set(key!, password!);
    })
    .answer("plugin:keychain|remove_item", ({ key }: Record<string, string>) => {
      items.delete(key!);
    });
  return items;
}

// Whole forms are typed and dialogs opened: room for a busy machine.
describe("IntegrationsPanel", { timeout: 30_000 }, () => {
  it("lists the CRM and e-mail integrations by name in their groups", async () => {
    render(<IntegrationsPanel />);
    await screen.findByText("HubSpot");
    const names = (group: string) =>
      [...document.querySelectorAll(`[data-group=${group}] [data-integration]`)].map((each) =>
        each.getAttribute("data-integration"),
      );
    expect(names("CRM")).toEqual(["hubspot", "pipedrive", "salesforce"]);
    expect(names("Email")).toEqual(["gmail", "outlook"]);
    expect(
      screen.getByText(
        /Tokens are stored in your OS keychain \(macOS Keychain \/ Windows Credential Manager\)\. Never stored in plaintext\./,
      ),
    ).toBeInTheDocument();
  });

  it("keeps the token in the keychain on Connect and drops it on Disconnect", async () => {
    const items = keychain();
    render(<IntegrationsPanel />);
    await user.click(within(await waitFor(() => card("hubspot"))).getByRole("button", { name: "Connect" }));
    await within(card("hubspot")).findByRole("button", { name: "Disconnect" });

    expect(items).toEqual(new Map([["salescoach_hubspot_token", PLACEHOLDER_TOKEN]]));
    expect(within(card("hubspot")).getByText("account@placeholder.invalid")).toBeInTheDocument();
    const row = host().sql.database.prepare("SELECT * FROM integrations WHERE id = 'hubspot'").get();
    expect(row).toMatchObject({ is_connected: 1, keychain_key: "salescoach_hubspot_token" });
    expect(JSON.stringify(row)).not.toContain(PLACEHOLDER_TOKEN);

    await user.click(within(card("hubspot")).getByRole("button", { name: "Disconnect" }));
    await within(card("hubspot")).findByText("Not connected");
    expect(items.size).toBe(0);
  });

  it("leaves the integration disconnected and says why when the keychain refuses the token", async () => {
    const NO_KEYRING = "No Secret Service (GNOME Keyring, KWallet or KeePassXC) answers on the session bus";
    host().fail("plugin:keychain|save_item", NO_KEYRING);
    render(<IntegrationsPanel />);
    await user.click(within(await waitFor(() => card("gmail"))).getByRole("button", { name: "Connect" }));
    await waitFor(() => expect(logged("error")).toEqual(["Failed to connect gmail:"]));
    expect(within(card("gmail")).getByText("Not connected")).toBeInTheDocument();
    expect(screen.getByRole("alert")).toHaveTextContent(NO_KEYRING);
  });

  it("disconnects even when the token cannot be removed, and reads a connection without an account as Connected", async () => {
    host().fail("plugin:keychain|remove_item", "No keychain available");
    sql(
      `UPDATE integrations SET is_connected = 1, metadata = '{}', last_synced_at = 1700000000000 WHERE id = 'outlook'`,
    );
    render(<IntegrationsPanel />);
    const outlook = await waitFor(() => card("outlook"));
    expect(within(outlook).getAllByText("Connected")).toHaveLength(2);
    expect(within(outlook).getByText(/^Last synced /)).toBeInTheDocument();

    await user.click(within(outlook).getByRole("button", { name: "Disconnect" }));
    await within(card("outlook")).findByText("Not connected");
    expect(within(card("outlook")).queryByText(/Last synced/)).toBeNull();
  });
});
