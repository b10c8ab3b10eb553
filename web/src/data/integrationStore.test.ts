import { describe, expect, it } from "vitest";

import {
  connectIntegration,
  disconnectIntegration,
  getIntegration,
  getIntegrations,
  markIntegrationSynced,
} from "@/data/integrationStore";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();
const sql = (query: string) => host().sql.database.exec(query);
const row = (id: string) => host().sql.database.prepare("SELECT * FROM integrations WHERE id = ?").get(id);

describe("integration store", () => {
  it("lists the seeded integrations by name, all disconnected", async () => {
    const integrations = await getIntegrations();
    expect(integrations.map((each) => each.display_name)).toEqual([
      "Gmail",
      "HubSpot",
      "Outlook",
      "Pipedrive",
      "Salesforce",
    ]);
    expect(integrations.every((each) => !each.isConnected && each.metadata === null)).toBe(true);
  });

  it("connects with metadata and the token's keychain name, and disconnects clearing all of it", async () => {
    const before = Date.now();
    const connected = await connectIntegration(
      "hubspot",
      { account_email: "a@x.invalid" },
      "salescoach_hubspot_token",
    );
    expect(connected).toMatchObject({
      id: "hubspot",
      is_connected: 1,
      isConnected: true,
      metadata: { account_email: "a@x.invalid" },
      keychain_key: "salescoach_hubspot_token",
    });
    expect(connected.connected_at).toBeGreaterThanOrEqual(before);
    await markIntegrationSynced("hubspot");
    expect((await getIntegration("hubspot"))?.last_synced_at).toBeGreaterThanOrEqual(before);

    await disconnectIntegration("hubspot");
    expect(row("hubspot")).toMatchObject({
      is_connected: 0,
      metadata: null,
      keychain_key: null,
      connected_at: null,
      last_synced_at: null,
    });
  });

  it("reads unreadable metadata as none and names the integration in the log", async () => {
    sql("UPDATE integrations SET is_connected = 1, metadata = '{broken' WHERE id = 'gmail'");
    await expect(getIntegration("gmail")).resolves.toMatchObject({ isConnected: true, metadata: null });
    expect(logged("error")).toEqual(["Failed to parse metadata for integration gmail"]);
    await expect(getIntegration("fax")).resolves.toBeNull();
  });

  it("refuses to connect an integration that does not exist", async () => {
    await expect(connectIntegration("fax", {}, "salescoach_fax_token")).rejects.toThrow(
      "Integration not found after connect: fax",
    );
    expect(logged("error")).toEqual(["Failed to connect integration fax:"]);
  });
});
