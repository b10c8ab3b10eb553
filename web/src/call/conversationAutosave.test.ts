import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { ConversationAutosave } from "@/call/conversationAutosave";
import type { Conversation } from "@/data/conversation";
import { getConversation } from "@/data/conversationStore";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

fakeHostPerTest();

beforeEach(() => void vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => void vi.useRealTimers());

function call(...contents: string[]): Conversation {
  return {
    id: "sysaudio_conv_1_abc",
    title: "Call",
    createdAt: 1,
    updatedAt: contents.length,
    messages: contents.map((content, index) => ({
      id: `msg_${index + 1}_user`,
      role: "user",
      content,
      timestamp: index + 1,
    })),
  };
}

const savedContents = async () =>
  (await getConversation("sysaudio_conv_1_abc"))?.messages.map(({ content }) => content);

describe("ConversationAutosave", () => {
  it("saves the state last scheduled, once, when the delay after it has passed", async () => {
    const autosave = new ConversationAutosave(500);
    autosave.schedule(call("one"));
    await vi.advanceTimersByTimeAsync(300);
    autosave.schedule(call("one", "two"));
    await vi.advanceTimersByTimeAsync(499);
    expect(await savedContents()).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(async () => expect(await savedContents()).toEqual(["one", "two"]));
  });

  it("saves nothing once the pending save is dropped", async () => {
    const autosave = new ConversationAutosave(500);
    autosave.schedule(call("one"));
    autosave.drop();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await savedContents()).toBeUndefined();
  });
});
