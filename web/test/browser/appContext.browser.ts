import { afterAll, beforeAll, describe, expect, it } from "vitest";

import type { SelectedProvider } from "@/ai/providers/providerTemplate";
import { answerAppStart } from "@test/appHost";
import { type AppWindow, BrowserSession } from "./browserSession";
import { buildHarness, HARNESS_PAGE, type HarnessBuild } from "./harnessBuild";

const SELECTION_KEY = "curl_selected_ai_provider";

let harness: HarnessBuild;
let session: BrowserSession;
let keychain: Map<string, string>;

// The harness is not part of the shipped build, so it gets a build of its own.
beforeAll(async () => {
  harness = await buildHarness();
  session = await BrowserSession.start(harness.directory);
  keychain = answerAppStart(session.host);
});

afterAll(async () => {
  await session.close();
  await harness.remove();
});

/** Counts, per key, the storage events a window hears: a write loop between windows shows as more and more. */
function countStorageEvents() {
  const counts: Record<string, number> = {};
  Object.assign(window, { storageEvents: counts });
  window.addEventListener("storage", ({ key }) => {
    if (key !== null) counts[key] = (counts[key] ?? 0) + 1;
  });
}

async function openHarness(label: string, storage?: Record<string, string>): Promise<AppWindow> {
  const opened = await session.open(label, `${HARNESS_PAGE}?probe=app`, {
    storage,
    beforeLoad: countStorageEvents,
  });
  await opened.page.waitForFunction(() => window.appProbe !== undefined);
  return opened;
}

function eventsHeard({ page }: AppWindow, key: string) {
  return page.evaluate(
    (name) => (window as unknown as { storageEvents: Record<string, number> }).storageEvents[name] ?? 0,
    key,
  );
}

function choose({ page }: AppWindow, selection: SelectedProvider) {
  return page.evaluate((chosen) => window.appProbe?.onSetSelectedAIProvider(chosen), selection);
}

function selectionIn({ page }: AppWindow, selection: SelectedProvider) {
  return page.waitForFunction(
    (expected) => JSON.stringify(window.appProbe?.selectedAIProvider) === JSON.stringify(expected),
    selection,
  );
}

function storedTexts({ page }: AppWindow) {
  return page.evaluate(() =>
    Object.keys(localStorage)
      .map((key) => localStorage.getItem(key))
      .join("\n"),
  );
}

/** Long enough for any echo between the windows to have shown itself. */
function quietPeriod({ page }: AppWindow) {
  return page.waitForTimeout(500);
}

describe("two windows with the application context", () => {
  it("follow a provider chosen in one, keys included, without writing back and forth", async () => {
    const dashboard = await openHarness("dashboard", {});
    const overlay = await openHarness("main");

    const chosen = { provider: "openai", variables: { api_key: "sk-first-7d1", model: "gpt-4o" } };
    await choose(dashboard, chosen);
    await selectionIn(overlay, chosen);
    await quietPeriod(overlay);
    // The overlay stores back what it has just read: the same text, which no window hears of.
    expect(await eventsHeard(dashboard, SELECTION_KEY)).toBe(0);
    expect(await eventsHeard(overlay, SELECTION_KEY)).toBe(1);
    expect(session.host.callsOf("plugin:keychain|save_item")).toHaveLength(1);

    // Only the key changes: the record's text stays the same, yet the other window follows.
    const newKey = { ...chosen, variables: { ...chosen.variables, api_key: "sk-second-2b4" } };
    await choose(overlay, newKey);
    await selectionIn(dashboard, newKey);
    await quietPeriod(dashboard);
    expect(await eventsHeard(overlay, SELECTION_KEY)).toBe(1);
    // The removal and the new record.
    expect(await eventsHeard(dashboard, SELECTION_KEY)).toBe(2);
    expect(session.host.callsOf("plugin:keychain|save_item")).toHaveLength(2);

    expect(keychain.get(`${SELECTION_KEY}.api_key`)).toBe("sk-second-2b4");
    for (const window of [dashboard, overlay]) {
      expect(await storedTexts(window)).not.toMatch(/sk-(first|second)/);
      expect(window.errors).toEqual([]);
    }
    await Promise.all([dashboard.page.close(), overlay.page.close()]);
  });
});
