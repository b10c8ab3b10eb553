import { describe, expect, it } from "vitest";

import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { assembleSystemPrompt } from "@/ai/chat/systemPrompt";
import { summarizeConversation, SummarizerPrompt } from "@/ai/context/conversationSummarizer";
import { recordConsole } from "@test/consoleLog";
import { conversation } from "@test/conversationFixture";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest();
const model = scriptedModelPerTest(host);
const logged = recordConsole();

const summarize = (messages: ChatHistoryEntry[], cached: string | null = null, index: number | null = null) =>
  summarizeConversation(messages, cached, index, undefined, { provider: "", variables: {} });

const summaryMessage = (text: string): ChatHistoryEntry => ({
  role: "system",
  content: `## Earlier Conversation Summary\n${text}`,
});

describe("summarizeConversation", () => {
  it("leaves nine messages as they are without asking the model", async () => {
    const messages = conversation(9);
    await expect(summarize(messages, "old summary", 3)).resolves.toEqual({
      history: messages,
      summaryGenerated: false,
      summaryText: null,
      summarizedUpToIndex: null,
    });
    expect(model.requests).toEqual([]);
  });

  it("summarises all but the last six of ten messages, system messages left out of the transcript", async () => {
    model.answer("  The buyer asked about pricing.\n");
    const messages = conversation(10);
    messages.splice(1, 0, { role: "system", content: "an instruction" });

    const summary = await summarize(messages);

    expect(model.requests).toEqual([
      {
        systemPrompt: assembleSystemPrompt(SummarizerPrompt),
        userMessage:
          "Summarize this conversation:\n\n" +
          "User: message 1\n\nAssistant: message 2\n\nUser: message 3\n\nAssistant: message 4",
      },
    ]);
    expect(summary).toEqual({
      history: [summaryMessage("The buyer asked about pricing."), ...messages.slice(5)],
      summaryGenerated: true,
      summaryText: "The buyer asked about pricing.",
      summarizedUpToIndex: 5,
    });
  });

  it("uses a cached summary again only for the same split", async () => {
    const messages = conversation(10);
    await expect(summarize(messages, "cached text", 4)).resolves.toEqual({
      history: [summaryMessage("cached text"), ...messages.slice(4)],
      summaryGenerated: false,
      summaryText: "cached text",
      summarizedUpToIndex: 4,
    });
    expect(model.requests).toEqual([]);

    model.answer("fresh text");
    await expect(summarize(conversation(11), "cached text", 4)).resolves.toMatchObject({
      summaryGenerated: true,
      summaryText: "fresh text",
      summarizedUpToIndex: 5,
    });
    expect(model.requests).toHaveLength(1);
  });

  // A failure text taken for the summary would be cached and sent with every later turn.
  it.each([
    ["is refused before it is sent", () => model.failOutright()],
    [
      "comes back as a failure text",
      () =>
        model.answer(() => {
          throw new Error("Service unavailable");
        }),
    ],
  ])("keeps the last six messages without a summary when the request %s", async (_case, fail) => {
    fail();
    const messages = conversation(12);
    await expect(summarize(messages, "cached text", 3)).resolves.toEqual({
      history: messages.slice(6),
      summaryGenerated: false,
      summaryText: null,
      summarizedUpToIndex: null,
    });
    expect(logged("error")).toEqual(["Conversation summarization failed, using recent messages only:"]);
  });
});
