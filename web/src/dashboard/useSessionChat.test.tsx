import { act, renderHook, waitFor } from "@testing-library/react";
import { type ChangeEvent, type ReactNode, useState } from "react";
import { beforeEach, describe, expect, it } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import type { AppContextValue } from "@/core/appContext";
import { useApp } from "@/core/useApp";
import type { Conversation } from "@/data/conversation";
import { deleteConversation, getConversation, saveConversation } from "@/data/conversationStore";
import { useSessionChat } from "@/dashboard/useSessionChat";
import { answerAppStart } from "@test/appHost";
import type { CommandArgs } from "@test/fakeHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("dashboard");
const model = scriptedModelPerTest(host);

const COMPANION = "ai_employee";

beforeEach(() => {
  answerAppStart(host());
});

/** The hook as a page binds it: the page holds the conversation that the hook updates. */
async function renderChat(initial: Conversation | null) {
  const rendered = renderHook(
    () => {
      const [conversation, setConversation] = useState(initial);
      return { app: useApp(), conversation, chat: useSessionChat(COMPANION, conversation, setConversation) };
    },
    { wrapper: ({ children }: { children: ReactNode }) => <AppProvider>{children}</AppProvider> },
  );
  await waitFor(() => expect(host().callsOf("get_app_version").length).toBeGreaterThan(0));
  return rendered;
}

function contents(conversation: Conversation | null) {
  return conversation?.messages.map(({ role, content }) => [role, content]);
}

describe("a turn", () => {
  it("shows the answer, saves both messages with their ids and keeps the stored title", async () => {
    model.answer("Here is what I can do.");
    const stored = await getConversation(COMPANION);
    const { result } = await renderChat(stored);

    await act(() => result.current.chat.submit("Show me what you can do"));

    const saved = await getConversation(COMPANION);
    expect(contents(saved)).toEqual([
      ["user", "Show me what you can do"],
      ["assistant", "Here is what I can do."],
    ]);
    const [user, assistant] = saved?.messages ?? [];
    expect(user?.id).toMatch(new RegExp(`^msg_${user?.timestamp}_user_`));
    expect(assistant?.id).toMatch(new RegExp(`^msg_${(user?.timestamp ?? 0) + 1}_assistant_`));
    expect(assistant?.timestamp).toBe((user?.timestamp ?? 0) + 1);
    expect(saved?.title).toBe("AI Employee");
    expect(saved?.createdAt).toBe(stored?.createdAt);
    expect(contents(result.current.conversation)).toEqual(contents(saved));
    expect(result.current.chat).toMatchObject({ isLoading: false, error: null, input: "" });
    expect(model.requests[0]?.systemPrompt).toContain(
      "You are ai sales companion who help sales people do some preparations sales call or also automate task.",
    );
  });

  it("creates a missing companion conversation, titled with the trimmed question", async () => {
    model.answer("Sure.");
    await deleteConversation(COMPANION);
    const { result } = await renderChat(null);

    await act(() => result.current.chat.submit("  Draft a follow-up email  "));

    const saved = await getConversation(COMPANION);
    expect(saved?.title).toBe("Draft a follow-up email");
    expect(contents(saved)).toEqual([
      ["user", "  Draft a follow-up email  "],
      ["assistant", "Sure."],
    ]);
  });

  it("started before the page has read the conversation, builds on its stored history", async () => {
    model.answer("Sure.");
    const earlier = await getConversation(COMPANION);
    await saveConversation({
      ...earlier!,
      messages: [
        { id: "msg_1_user", role: "user", content: "Earlier question", timestamp: 1 },
        { id: "msg_2_assistant", role: "assistant", content: "Earlier answer", timestamp: 2 },
      ],
    });
    const { result } = await renderChat(null);

    await act(() => result.current.chat.submit("Show me what you can do"));

    const expected = [
      ["user", "Earlier question"],
      ["assistant", "Earlier answer"],
      ["user", "Show me what you can do"],
      ["assistant", "Sure."],
    ];
    expect(contents(await getConversation(COMPANION))).toEqual(expected);
    expect(contents(result.current.conversation)).toEqual(expected);
    expect(JSON.stringify(host().callsOf("chat_stream_response")[0]?.args)).toContain("Earlier answer");
  });

  it("saves nothing for an empty answer, not even the question", async () => {
    model.answer("");
    const { result } = await renderChat(await getConversation(COMPANION));

    await act(() => result.current.chat.submit("Anything?"));

    expect((await getConversation(COMPANION))?.messages).toEqual([]);
    expect(contents(result.current.conversation)).toEqual([["user", "Anything?"]]);
    expect(result.current.chat.isLoading).toBe(false);
  });

  it("ignores a blank question", async () => {
    const { result } = await renderChat(await getConversation(COMPANION));
    await act(() => result.current.chat.submit("   "));
    expect(model.requests).toEqual([]);
    expect(result.current.conversation?.messages).toEqual([]);
  });
});

describe("the provider checks", () => {
  const CUSTOM = {
    id: "custom-ai-1",
    curl: "curl https://llm.example/chat -d '{{TEXT}}'",
    responseContentPath: "text",
    streaming: false,
  };

  /** No provider chosen, or the chosen one deleted since: its id names no known provider any more. */
  const choices: Array<[string, (app: AppContextValue) => Promise<void>, string]> = [
    ["no provider chosen", async () => {}, "Please select an AI provider in settings"],
    [
      "a provider that is gone",
      async (app) => {
        app.onSetSelectedAIProvider({ provider: CUSTOM.id, variables: {} });
        localStorage.removeItem("curl_custom_ai_providers");
        await app.loadData();
      },
      "Invalid provider selected",
    ],
  ];

  it.each(choices)(
    "outside hosted mode, %s shows an error and sends, shows and saves nothing",
    async (_, choose, text) => {
      model.failOutright();
      localStorage.setItem("curl_custom_ai_providers", JSON.stringify([CUSTOM]));
      const { result } = await renderChat(await getConversation(COMPANION));
      await waitFor(() => expect(result.current.app.allAiProviders.at(-1)?.id).toBe(CUSTOM.id));
      await act(() => choose(result.current.app));

      await act(() => result.current.chat.submit("Hello"));

      expect(result.current.chat.error).toBe(text);
      expect(result.current.conversation?.messages).toEqual([]);
      expect(host().callsOf("chat_stream_response")).toEqual([]);
      expect((await getConversation(COMPANION))?.messages).toEqual([]);
    },
  );

  it("sends the turn on the hosted road with no provider chosen", async () => {
    model.answer("Hosted answer");
    const { result } = await renderChat(await getConversation(COMPANION));

    await act(() => result.current.chat.submit("Hello"));

    expect(result.current.chat.error).toBeNull();
    expect(contents(await getConversation(COMPANION))).toEqual([
      ["user", "Hello"],
      ["assistant", "Hosted answer"],
    ]);
  });

  it("shows a failed answer's message and saves nothing", async () => {
    host().fail("chat_stream_response", "Quota used up");
    const { result } = await renderChat(await getConversation(COMPANION));

    await act(() => result.current.chat.submit("Hello"));

    // The hosted road turns a refused command into its last piece.
    expect(contents(result.current.conversation)).toEqual([
      ["user", "Hello"],
      ["assistant", "API Error: Quota used up"],
    ]);
    expect(result.current.chat.isLoading).toBe(false);
  });
});

describe("one request at a time", () => {
  it('keeps only the second answer when "Try Now" is pressed twice', async () => {
    const releases: Array<() => void> = [];
    host().answer("chat_stream_response", (args: CommandArgs) => {
      const id = String(args.requestId);
      const first = releases.length === 0;
      host().emit(`chat_stream_chunk:${id}`, first ? "first " : "second answer");
      return new Promise((resolve) => releases.push(() => resolve(first ? "first answer" : "second answer")));
    });
    localStorage.setItem("Talvero_api_enabled", "true");
    const { result } = await renderChat(await getConversation(COMPANION));

    let first!: Promise<void>;
    act(() => {
      first = result.current.chat.submit("Show me what you can do");
    });
    await waitFor(() => expect(contents(result.current.conversation)?.[1]).toEqual(["assistant", "first "]));

    let second!: Promise<void>;
    act(() => {
      second = result.current.chat.submit("Show me what you can do");
    });
    await waitFor(() => expect(releases).toHaveLength(2));
    await act(async () => {
      releases.forEach((release) => release());
      await Promise.all([first, second]);
    });

    const saved = await getConversation(COMPANION);
    expect(contents(saved)).toEqual([
      ["user", "Show me what you can do"],
      ["assistant", "second answer"],
    ]);
    expect(contents(result.current.conversation)).toEqual(contents(saved));
  });
});

describe("attachments", () => {
  const image = (name: string, type = "image/png") => new File(["png-bytes"], name, { type });

  function choose(files: File[]) {
    const target = { files, value: "C:\\fakepath\\chosen" };
    return { event: { target } as unknown as ChangeEvent<HTMLInputElement>, target };
  }

  it.each([
    [0, 6],
    [4, 2],
  ])("ten images chosen with %i attached attach up to six in all (%i more)", async (before, added) => {
    const { result } = await renderChat(null);
    if (before > 0) act(() => result.current.chat.handleFileSelect(choose(range(before, "a")).event));
    await waitFor(() => expect(result.current.chat.attachedFiles).toHaveLength(before));

    const { event, target } = choose(range(10, "b"));
    act(() => result.current.chat.handleFileSelect(event));

    await waitFor(() => expect(result.current.chat.attachedFiles).toHaveLength(before + added));
    expect(target.value).toBe("");
    const ids = result.current.chat.attachedFiles.map(({ id }) => id);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it("ignores files that are not images and keeps the Base64 after the data-URL comma", async () => {
    const { result } = await renderChat(null);
    act(() =>
      result.current.chat.handleFileSelect(
        choose([new File(["notes"], "notes.txt", { type: "text/plain" }), image("shot.png")]).event,
      ),
    );
    await waitFor(() => expect(result.current.chat.attachedFiles).toHaveLength(1));
    expect(result.current.chat.attachedFiles[0]).toMatchObject({
      name: "shot.png",
      type: "image/png",
      base64: btoa("png-bytes"),
      size: 9,
    });
  });

  it("removes one file by id, and all with the popover closed", async () => {
    const { result } = await renderChat(null);
    act(() => result.current.chat.handleFileSelect(choose(range(3, "c")).event));
    await waitFor(() => expect(result.current.chat.attachedFiles).toHaveLength(3));
    const [, middle] = result.current.chat.attachedFiles;

    act(() => result.current.chat.removeFile(middle?.id ?? ""));
    expect(result.current.chat.attachedFiles.map(({ name }) => name)).toEqual(["c0.png", "c2.png"]);

    act(() => result.current.chat.setIsFilesPopoverOpen(true));
    act(() => result.current.chat.onRemoveAllFiles());
    expect(result.current.chat).toMatchObject({ attachedFiles: [], isFilesPopoverOpen: false });
  });

  it("takes pasted images instead of the paste, and lets text pastes through", async () => {
    const { result } = await renderChat(null);
    const paste = (items: Array<{ kind: string; type: string; getAsFile: () => File | null }>) => {
      let prevented = false;
      const event = { clipboardData: { items }, preventDefault: () => (prevented = true) };
      act(() => result.current.chat.handlePaste(event as never));
      return prevented;
    };

    expect(paste([{ kind: "string", type: "text/plain", getAsFile: () => null }])).toBe(false);
    expect(paste([{ kind: "file", type: "image/png", getAsFile: () => image("pasted.png") }])).toBe(true);
    await waitFor(() =>
      expect(result.current.chat.attachedFiles.map(({ name }) => name)).toEqual(["pasted.png"]),
    );
  });

  it("sends the attached images with the question and clears them", async () => {
    const sent: unknown[] = [];
    host().answer("chat_stream_response", (args: CommandArgs) => {
      sent.push(args.imageBase64);
      return "I see it.";
    });
    localStorage.setItem("Talvero_api_enabled", "true");
    const { result } = await renderChat(await getConversation(COMPANION));
    act(() => result.current.chat.handleFileSelect(choose([image("deal.png")]).event));
    await waitFor(() => expect(result.current.chat.attachedFiles).toHaveLength(1));

    await act(() => result.current.chat.submit("What is on this slide?"));

    expect(sent).toEqual([btoa("png-bytes")]);
    expect(result.current.chat.attachedFiles).toEqual([]);
  });

  function range(count: number, prefix: string) {
    return Array.from({ length: count }, (_, index) => image(`${prefix}${index}.png`));
  }
});
