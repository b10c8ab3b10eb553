import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { ConversationAutosave } from "@/call/conversationAutosave";
import type { Conversation } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

fakeHostPerTest();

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

describe("ConversationAutosave", () => {
  it("saves the state last scheduled, once, when the delay after it has passed", async () => {
    const autosave = new ConversationAutosave(500);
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
    const autosave = new ConversationAutosave(500);
    autosave.schedule(call(FIRST, "one"));
    moveOn(autosave);
    await vi.waitFor(async () => expect(await savedContents()).toEqual(["one"]));
  });

  it("writes the newest state of each conversation that came due while a save ran", async () => {
    const autosave = new ConversationAutosave(500);
    autosave.schedule(call(FIRST, "one"));
    autosave.schedule(call(SECOND, "a"));
    autosave.schedule(call(FIRST, "one", "two"));
    autosave.schedule(call(SECOND, "a", "b"));
    await autosave.flush();
    expect(await savedContents(FIRST)).toEqual(["one", "two"]);
    expect(await savedContents(SECOND)).toEqual(["a", "b"]);
  });

  it("saves nothing of a conversation deleted elsewhere, nor of one still empty", async () => {
    const autosave = new ConversationAutosave(500);
    autosave.schedule(call(FIRST, "one"));
    autosave.forget(FIRST);
    autosave.schedule(call(SECOND));
    await autosave.flush();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await savedContents(FIRST)).toBeUndefined();
    expect(await savedContents(SECOND)).toBeUndefined();
  });
});
