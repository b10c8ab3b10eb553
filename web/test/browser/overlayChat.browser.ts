import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { ConversationEvents } from "@/overlay/useConversationEvents";
import { answerAppStart } from "@test/appHost";
import { type AppWindow, BrowserSession } from "./browserSession";
import { buildHarness, HARNESS_PAGE, type HarnessBuild } from "./harnessBuild";

const HANDOFF_KEY = "Talvero-conversation-selected";

let harness: HarnessBuild;
let session: BrowserSession;

beforeAll(async () => {
  harness = await buildHarness();
  session = await BrowserSession.start(harness.directory);
  answerAppStart(session.host);
  session.host.answer("set_window_height", null);
});

afterAll(async () => {
  await session.close();
  await harness.remove();
});

function storeConversation(id: string, contents: string[]) {
  const database = session.host.sql.database;
  database
    .prepare("INSERT INTO conversations (id, title, created_at, updated_at) VALUES (?, ?, 1, 1)")
    .run(id, id);
  contents.forEach((content, index) =>
    database
      .prepare("INSERT INTO messages (id, conversation_id, role, content, timestamp) VALUES (?, ?, ?, ?, ?)")
      .run(`${id}_${index}`, id, index % 2 === 0 ? "user" : "assistant", content, index + 1),
  );
}

async function openOverlayChat(label: string): Promise<AppWindow> {
  const opened = await session.open(label, `${HARNESS_PAGE}?probe=overlayChat`);
  await opened.page.waitForFunction(() => window.overlayChatProbe !== undefined);
  return opened;
}

/** What the dashboard does to hand a conversation over: the id and the time of writing. */
function handOver({ page }: AppWindow, id: string) {
  return page.evaluate(
    ([key, chosen]) => localStorage.setItem(key, JSON.stringify({ id: chosen, timestamp: Date.now() })),
    [HANDOFF_KEY, id] as const,
  );
}

function loaded({ page }: AppWindow, id: string, contents: string[]) {
  return page.waitForFunction(
    ([expectedId, expected]) =>
      window.overlayChatProbe?.currentConversationId === expectedId &&
      JSON.stringify(window.overlayChatProbe.conversationHistory.map(({ content }) => content)) ===
        JSON.stringify(expected),
    [id, contents] as const,
  );
}

describe("the conversation hand-off between two windows", () => {
  it("loads in the overlay what the dashboard hands over, again for the same conversation written anew", async () => {
    storeConversation("conv_handed", ["Can you send the contract?", "[FOR:SELLER] Confirm the start date."]);
    storeConversation("conv_other", ["Hello"]);
    const overlay = await openOverlayChat("main");
    const dashboard = await openOverlayChat("dashboard");

    await handOver(dashboard, "conv_handed");
    await loaded(overlay, "conv_handed", [
      "Can you send the contract?",
      "[FOR:SELLER] Confirm the start date.",
    ]);

    await overlay.page.evaluate(
      (name) => window.dispatchEvent(new CustomEvent(name)),
      ConversationEvents.NEW,
    );
    await overlay.page.waitForFunction(() => window.overlayChatProbe?.currentConversationId === null);
    await handOver(dashboard, "conv_handed");
    await loaded(overlay, "conv_handed", [
      "Can you send the contract?",
      "[FOR:SELLER] Confirm the start date.",
    ]);

    await handOver(dashboard, "conv_other");
    await loaded(overlay, "conv_other", ["Hello"]);
    // The writer hears no storage event of its own: the dashboard's chat stays where it was.
    expect(await dashboard.page.evaluate(() => window.overlayChatProbe?.currentConversationId)).toBeNull();
    for (const window of [overlay, dashboard]) expect(window.errors).toEqual([]);
    await Promise.all([overlay.page.close(), dashboard.page.close()]);
  });
});
