import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AUTOSAVE_RETRY_MS, ConversationAutosave } from "@/call/conversationAutosave";
import type { Conversation } from "@/data/conversation";
import { createConversation, getConversation } from "@/data/conversationStore";
import { lockWritesOf } from "@test/databaseWrites";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();

beforeEach(() => void vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => void vi.useRealTimers());

function call(id: string, ...contents: string[]): Conversation {
  return {
    id,
    title: "Call",
    createdAt: 1,
    updatedAt: contents.length,
    messages: contents.map((content, index) => ({
      id: `msg_${index + 1}_user_${id}`,
      role: "user",
      content,
      timestamp: index + 1,
    })),
  };
}

const FIRST = "sysaudio_conv_1_abc";
const SECOND = "sysaudio_conv_2_def";

const savedContents = async (id = FIRST) =>
  (await getConversation(id))?.messages.map(({ content }) => content);

/** An autosave with what it told: each failure it showed, each conversation it let go. */
function watchedAutosave() {
  const told = { failures: [] as string[], gone: [] as string[] };
  const autosave = new ConversationAutosave(500, {
    failure: (failure) => told.failures.push(failure),
    gone: (id) => told.gone.push(id),
  });
  return { autosave, told };
}

describe("ConversationAutosave", () => {
  it("saves the state last scheduled, once, when the delay after it has passed", async () => {
    const autosave = watchedAutosave().autosave;
    autosave.schedule(call(FIRST, "one"));
    await vi.advanceTimersByTimeAsync(300);
    autosave.schedule(call(FIRST, "one", "two"));
    await vi.advanceTimersByTimeAsync(499);
    expect(await savedContents()).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(async () => expect(await savedContents()).toEqual(["one", "two"]));
  });

  // No timer runs in these: what is stored was written at once.
  it.each([
    ["another conversation comes", (autosave: ConversationAutosave) => autosave.schedule(call(SECOND))],
    ["the page goes away", (autosave: ConversationAutosave) => void autosave.flush()],
  ])("writes the pending save at once when %s", async (_case, moveOn) => {
    const autosave = watchedAutosave().autosave;
    autosave.schedule(call(FIRST, "one"));
    moveOn(autosave);
    await vi.waitFor(async () => expect(await savedContents()).toEqual(["one"]));
  });

  it("writes the newest state of each conversation that came due while a save ran", async () => {
    const autosave = watchedAutosave().autosave;
    autosave.schedule(call(FIRST, "one"));
    autosave.schedule(call(SECOND, "a"));
    autosave.schedule(call(FIRST, "one", "two"));
    autosave.schedule(call(SECOND, "a", "b"));
    await autosave.flush();
    expect(await savedContents(FIRST)).toEqual(["one", "two"]);
    expect(await savedContents(SECOND)).toEqual(["a", "b"]);
  });

  it("saves nothing of a conversation deleted elsewhere, nor of one still empty", async () => {
    const autosave = watchedAutosave().autosave;
    autosave.schedule(call(FIRST, "one"));
    autosave.forget(FIRST);
    autosave.schedule(call(SECOND));
    await autosave.flush();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await savedContents(FIRST)).toBeUndefined();
    expect(await savedContents(SECOND)).toBeUndefined();
  });

  it.each([
    [
      "its next change",
      (autosave: ConversationAutosave) => Promise.resolve(autosave.schedule(call(FIRST, "one", "two"))),
      ["one", "two"],
    ],
    ["a short while", () => vi.advanceTimersByTimeAsync(AUTOSAVE_RETRY_MS), ["one"]],
    ["a flush", (autosave: ConversationAutosave) => autosave.flush(), ["one"]],
  ])(
    "keeps a failed save, showing its failure past other conversations' saves, and stores it with %s",
    async (_case, tryAgain, stored) => {
      const unlock = lockWritesOf(host(), FIRST);
      const { autosave, told } = watchedAutosave();
      autosave.schedule(call(FIRST, "one"));
      await autosave.flush();
      expect(told.failures).toEqual(["database is locked"]);

      autosave.schedule(call(SECOND, "a"));
      await autosave.flush();
      expect(await savedContents(SECOND)).toEqual(["a"]);
      expect(await savedContents()).toBeUndefined();
      expect(told.failures).toEqual(["database is locked"]);

      unlock();
      await tryAgain(autosave);
      await vi.advanceTimersByTimeAsync(500);
      await vi.waitFor(async () => expect(await savedContents()).toEqual(stored));
      expect(told.failures).toEqual(["database is locked", ""]);
    },
  );

  it.each([
    ["it stored", (autosave: ConversationAutosave) => autosave.flush()],
    [
      "read from the store",
      async (autosave: ConversationAutosave) => {
        await createConversation(call(FIRST, "one"));
        autosave.markStored(FIRST);
      },
    ],
  ])(
    "lets a conversation %s go once it is deleted elsewhere, writing nothing of it",
    async (_case, store) => {
      const { autosave, told } = watchedAutosave();
      autosave.schedule(call(FIRST, "one"));
      await store(autosave);
      host().sql.database.exec(`DELETE FROM conversations WHERE id = '${FIRST}'`);
      autosave.schedule(call(FIRST, "one", "two"));
      await autosave.flush();
      await autosave.flush();
      expect(await savedContents()).toBeUndefined();
      expect(told).toEqual({ failures: [], gone: [FIRST] });
    },
  );
});
