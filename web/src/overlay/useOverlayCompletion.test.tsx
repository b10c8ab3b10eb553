import { act, renderHook, waitFor } from "@testing-library/react";
import type { ChangeEvent, ClipboardEvent } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { useApp } from "@/core/useApp";
import { SummarizerPrompt } from "@/ai/context/conversationSummarizer";
import type { Conversation } from "@/data/conversation";
import { createConversation, createEmptyConversation, getConversation } from "@/data/conversationStore";
import { ConversationEvents } from "@/overlay/useConversationEvents";
import { useOverlayCompletion } from "@/overlay/useOverlayCompletion";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { storedMessages } from "@test/conversationFixture";
import type { CommandArgs } from "@test/fakeHost";
import { beforeEachWrite } from "@test/databaseWrites";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("main");
const model = scriptedModelPerTest(host);
const logged = recordConsole();

const QUESTION = "What does the premium plan cost?";
const SALES_ANSWER = JSON.stringify({
  response: "It is 40 euros a month.",
  signals: { buy_signal: { detected: true, type: "pricing" } },
});

beforeEach(() => {
  answerAppStart(host());
  host().answer("set_window_height", null);
});

async function renderOverlayChat() {
  const view = renderHook(() => ({ chat: useOverlayCompletion(), app: useApp() }), { wrapper: AppProvider });
  await waitFor(() => expect(host().callsOf("get_app_version").length).toBeGreaterThan(0));
  return view;
}

type Rendered = Awaited<ReturnType<typeof renderOverlayChat>>;

async function ask(view: Rendered, question: string) {
  await act(() => view.result.current.chat.submit(question));
}

function rows(query: string, ...values: unknown[]) {
  return host()
    .sql.database.prepare(query)
    .all(...values) as Record<string, unknown>[];
}

/** The model as a stream that the test drives: each request waits for its pieces and its end. */
function streamingModel() {
  const requests: { args: CommandArgs; finish: (answer: string) => void }[] = [];
  localStorage.setItem("Talvero_api_enabled", "true");
  host().answer(
    "chat_stream_response",
    (args: CommandArgs) => new Promise((finish) => requests.push({ args, finish })),
  );
  const piece = (index: number, text: string) =>
    act(() => {
      host().emit(`chat_stream_chunk:${requests[index]?.args.requestId as string}`, text);
    });
  return { requests, piece };
}

describe("a typed question", () => {
  it("goes from question to streamed answer, saved turn, sales analysis and extracted memories", async () => {
    model.answer(({ systemPrompt, userMessage }) =>
      systemPrompt.startsWith("You are a memory extraction assistant")
        ? JSON.stringify([
            { content: "The prospect asked about the premium plan price", tags: [], importance: 3 },
          ])
        : userMessage === QUESTION
          ? SALES_ANSWER
          : "[FOR:SELLER] Offer the annual discount.",
    );
    const view = await renderOverlayChat();
    await ask(view, QUESTION);

    const chat = () => view.result.current.chat;
    expect(chat()).toMatchObject({
      response: "It is 40 euros a month.",
      currentSalesAnalysis: { signals: { buy_signal: { detected: true, type: "pricing" } } },
      isLoading: false,
      input: "",
      error: null,
    });
    const [asked] = model.requests;
    expect(asked?.userMessage).toBe(QUESTION);
    expect(asked?.systemPrompt).toMatch(/^YOU MUST RESPOND IN EN LANGUAGE\. /);

    const id = chat().currentConversationId as string;
    expect(id).toMatch(/^conv_\d+_[0-9a-z]+$/);
    const stored = await getConversation(id);
    const [user, assistant] = stored?.messages ?? [];
    expect(stored).toMatchObject({ title: `${QUESTION}[FROM:SELLER]`, language: "en" });
    expect(user).toMatchObject({ role: "user", content: `${QUESTION}[FROM:SELLER]` });
    expect(assistant).toMatchObject({ role: "assistant", content: "It is 40 euros a month." });
    expect(assistant?.timestamp).toBe((user?.timestamp ?? 0) + 1);
    expect(user?.id).toMatch(new RegExp(`^msg_${user?.timestamp}_user_`));
    expect(assistant?.id).toMatch(new RegExp(`^msg_${assistant?.timestamp}_assistant_`));
    // Two messages are too few to learn from.
    expect(rows("SELECT * FROM memories")).toEqual([]);

    // A plain answer is shown and stored as it came; the second turn has enough to extract memories from.
    await ask(view, "And for ten seats?");
    expect(chat().response).toBe("[FOR:SELLER] Offer the annual discount.");
    const after = await getConversation(id);
    expect(after?.title).toBe(`${QUESTION}[FROM:SELLER]`);
    expect(after?.messages.map(({ content }) => content)).toEqual([
      `${QUESTION}[FROM:SELLER]`,
      "It is 40 euros a month.",
      "And for ten seats?[FROM:SELLER]",
      "[FOR:SELLER] Offer the annual discount.",
    ]);
    // The earlier turn reaches the model oldest first, in the history of the second question.
    await waitFor(() =>
      expect(rows("SELECT content, source_conversation_id FROM memories")).toEqual([
        { content: "The prospect asked about the premium plan price", source_conversation_id: id },
      ]),
    );
    const extraction = model.requests.find(({ systemPrompt }) => systemPrompt.includes("memory extraction"));
    expect(extraction?.userMessage).toMatch(/premium plan cost\?\[FROM:SELLER\][\s\S]*And for ten seats\?\n/);
  });

  it("answers in the language of a loaded conversation", async () => {
    model.answer("Gern.");
    await createEmptyConversation("conv_de", "Deutsch", undefined, undefined, "de");
    const view = await renderOverlayChat();
    act(() => {
      window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: "conv_de" } }));
    });
    await waitFor(() => expect(view.result.current.chat.currentConversationId).toBe("conv_de"));
    await ask(view, "Hallo");
    expect(model.requests[0]?.systemPrompt).toMatch(/^YOU MUST RESPOND IN DE LANGUAGE\. /);
    expect((await getConversation("conv_de"))?.messages.map(({ content }) => content)).toEqual([
      "Hallo[FROM:SELLER]",
      "Gern.",
    ]);
  });

  it.each([
    ["no provider is chosen", "", "Please select an AI provider in settings"],
    ["the chosen provider is unknown", "no-such-provider", "Invalid provider selected"],
  ])("keeps the question and says so when %s", async (_case, provider, message) => {
    model.failOutright();
    localStorage.setItem("curl_selected_ai_provider", JSON.stringify({ provider, variables: {} }));
    const view = await renderOverlayChat();
    await waitFor(() => expect(view.result.current.app.selectedAIProvider.provider).toBe(provider));
    await ask(view, QUESTION);
    expect(view.result.current.chat).toMatchObject({ error: message, input: QUESTION, isLoading: false });
    expect(rows("SELECT * FROM messages")).toEqual([]);
  });

  it.each([
    ["JSON that is no object", "null", "null", null],
    ["a JSON object without a response", '{"signals":{}}', "", { signals: {} }],
  ])("reads %s", async (_case, answer, shown, analysis) => {
    model.answer(answer);
    const view = await renderOverlayChat();
    await ask(view, QUESTION);
    expect(view.result.current.chat).toMatchObject({ response: shown, currentSalesAnalysis: analysis });
    // A turn is saved only with both texts.
    expect(rows("SELECT COUNT(*) AS saved FROM messages")).toEqual([{ saved: shown ? 2 : 0 }]);
  });
});

describe("running requests", () => {
  /** Asks a question and waits until the first piece of its answer shows. */
  async function answerBegun(
    view: Rendered,
    stream: ReturnType<typeof streamingModel>,
    question: string,
    first: string,
  ) {
    const index = stream.requests.length;
    void view.result.current.chat.submit(question);
    await waitFor(() => expect(stream.requests).toHaveLength(index + 1));
    stream.piece(index, first);
    await waitFor(() => expect(view.result.current.chat.response).toBe(first));
  }

  it("a second question aborts the first: none of its later pieces show and only the second is saved", async () => {
    const stream = streamingModel();
    const view = await renderOverlayChat();
    await answerBegun(view, stream, "first", "one ");

    void view.result.current.chat.submit("second");
    await waitFor(() => expect(stream.requests).toHaveLength(2));
    stream.piece(0, "late");
    stream.requests[0]?.finish("one late");
    stream.piece(1, "two");
    stream.requests[1]?.finish("two");
    await waitFor(() => expect(view.result.current.chat.isLoading).toBe(false));

    expect(view.result.current.chat.response).toBe("two");
    expect(rows("SELECT content FROM messages ORDER BY timestamp")).toEqual([
      { content: "second[FROM:SELLER]" },
      { content: "two" },
    ]);
  });

  it("cancel keeps the answer as far as it came and saves nothing", async () => {
    const stream = streamingModel();
    const view = await renderOverlayChat();
    await answerBegun(view, stream, "first", "partial");
    act(() => view.result.current.chat.cancel());
    stream.piece(0, " more");
    stream.requests[0]?.finish("partial more");
    await new Promise((resolve) => setTimeout(resolve, 150));

    expect(view.result.current.chat).toMatchObject({ response: "partial", isLoading: false, input: "first" });
    expect(rows("SELECT * FROM messages")).toEqual([]);
  });
  it("a conversation loaded mid-answer makes the answer stale, so it is not saved into that conversation", async () => {
    const stream = streamingModel();
    await createEmptyConversation("conv_loaded", "Loaded", "earlier words");
    const view = await renderOverlayChat();
    void view.result.current.chat.submit("asked before the switch");
    await waitFor(() => expect(stream.requests).toHaveLength(1));
    act(() => {
      window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: "conv_loaded" } }));
    });
    await waitFor(() => expect(view.result.current.chat.currentConversationId).toBe("conv_loaded"));
    stream.piece(0, "the old answer");
    stream.requests[0]?.finish("the old answer");
    await new Promise((resolve) => setTimeout(resolve, 150));

    expect(view.result.current.chat).toMatchObject({ response: "", isLoading: false });
    expect((await getConversation("conv_loaded"))?.messages.map(({ content }) => content)).toEqual([
      "earlier words",
    ]);
  });
});

describe("an answered turn whose save is under way", () => {
  /** Holds every SQL command from `hold()` on until `release()`: the save's first read or write waits. */
  function heldDatabase() {
    const sql = host().sql;
    const handle = sql.handle.bind(sql);
    let holding = false;
    let held = 0;
    let open = () => {};
    const gate = new Promise<void>((resolve) => (open = resolve));
    vi.spyOn(sql, "handle").mockImplementation(async (command, args) => {
      if (holding) {
        held += 1;
        await gate;
      }
      return handle(command, args);
    });
    return {
      hold: () => (holding = true),
      held: () => held,
      release: () => {
        holding = false;
        open();
      },
    };
  }

  /** The conversation that the first question's turn went to. */
  const askedId = () =>
    rows("SELECT conversation_id AS id FROM messages WHERE content = 'first[FROM:SELLER]'")[0]?.id;

  /** Each conversation's stored contents in time order, the one of the first question named "asked". */
  function storedTurns() {
    const stored: Record<string, string[]> = {};
    for (const { conversation_id: id, content } of rows(
      "SELECT conversation_id, content FROM messages ORDER BY timestamp, rowid",
    ))
      (stored[id === askedId() ? "asked" : (id as string)] ??= []).push(content as string);
    return stored;
  }

  type Chat = Rendered["result"]["current"]["chat"];
  const handOver = (id: string) =>
    window.dispatchEvent(
      new StorageEvent("storage", {
        key: "Talvero-conversation-selected",
        newValue: JSON.stringify({ id, timestamp: 1 }),
      }),
    );
  const asked = ["earlier words", "first[FROM:SELLER]", "one"];
  const untouched = { conv_loaded: ["earlier words"], conv_other: ["other words"] };

  it.each([
    {
      meets: "New, in a new conversation",
      loaded: null,
      during: () => window.dispatchEvent(new CustomEvent(ConversationEvents.NEW)),
      shown: { id: null, contents: [] },
      stored: { asked: ["first[FROM:SELLER]", "one"], ...untouched },
    },
    {
      meets: "Escape",
      loaded: "conv_loaded",
      during: (chat: Chat) => chat.reset(),
      shown: { id: "conv_loaded", contents: asked },
      stored: { asked, conv_other: ["other words"] },
    },
    {
      meets: "a hand-off of another conversation",
      loaded: "conv_loaded",
      // As the hand-off ends once it has read the conversation: the read is not held with the save's.
      during: (chat: Chat, other: Conversation) => chat.loadConversation(other),
      shown: { id: "conv_other", contents: ["other words"] },
      stored: { asked, conv_other: ["other words"] },
    },
    {
      meets: "a new question",
      loaded: "conv_loaded",
      during: (chat: Chat) => void chat.submit("second"),
      answerSecond: true,
      shown: { id: "conv_loaded", contents: [...asked, "second[FROM:SELLER]", "two"] },
      stored: { asked: [...asked, "second[FROM:SELLER]", "two"], conv_other: ["other words"] },
    },
    {
      meets: "a new question, in a new conversation",
      loaded: null,
      during: (chat: Chat) => void chat.submit("second"),
      answerSecond: true,
      shown: { id: "asked", contents: ["first[FROM:SELLER]", "one", "second[FROM:SELLER]", "two"] },
      stored: { asked: ["first[FROM:SELLER]", "one", "second[FROM:SELLER]", "two"], ...untouched },
    },
  ])(
    "$meets is stored in the conversation it was asked in",
    async ({ loaded, during, answerSecond, shown, stored }) => {
      await createEmptyConversation("conv_loaded", "Loaded", "earlier words");
      const other = await createEmptyConversation("conv_other", "Other", "other words");
      const stream = streamingModel();
      const database = heldDatabase();
      const view = await renderOverlayChat();
      const chat = () => view.result.current.chat;
      if (loaded) {
        handOver(loaded);
        await waitFor(() => expect(chat().currentConversationId).toBe(loaded));
      }
      void chat().submit("first");
      await waitFor(() => expect(stream.requests).toHaveLength(1));
      database.hold();
      stream.piece(0, "one");
      stream.requests[0]?.finish("one");
      await waitFor(() => expect(database.held()).toBe(1));

      act(() => {
        during(chat(), other);
      });
      database.release();
      if (answerSecond) {
        await waitFor(() => expect(stream.requests).toHaveLength(2));
        stream.piece(1, "two");
        stream.requests[1]?.finish("two");
      }
      await waitFor(() => expect(storedTurns()).toEqual(stored));
      await waitFor(() => expect(chat().isLoading).toBe(false));
      expect(chat().currentConversationId).toBe(shown.id === "asked" ? askedId() : shown.id);
      expect(chat().conversationHistory.map(({ content }) => content)).toEqual(shown.contents);
    },
  );
});

describe("the title of a conversation asked about in the overlay", () => {
  it.each([
    ["a stored title stays", "New Call Session", "New Call Session"],
    ["a conversation without one is named by the question", "", "What does it cost?[FROM:SELLER]"],
  ])("%s", async (_case, title, expected) => {
    model.answer("40 euros.");
    host()
      .sql.database.prepare(
        "INSERT INTO conversations (id, title, created_at, updated_at) VALUES ('conv_session', ?, 1, 1)",
      )
      .run(title);
    const view = await renderOverlayChat();
    act(() => {
      window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: "conv_session" } }));
    });
    await waitFor(() => expect(view.result.current.chat.currentConversationId).toBe("conv_session"));
    await ask(view, "What does it cost?");
    expect(rows("SELECT title FROM conversations WHERE id = 'conv_session'")).toEqual([{ title: expected }]);
  });
});

describe("a question cancelled while its context waits on a summary", () => {
  const isSummary = (args: CommandArgs) => String(args.systemPrompt).startsWith(SummarizerPrompt);

  /** A conversation long enough to be summarised, open in the chat, and a model that holds the summary. */
  async function heldSummary() {
    await createConversation({
      id: "conv_long",
      title: "Long",
      createdAt: 1,
      updatedAt: 10,
      messages: storedMessages(10, "earlier"),
    });
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    host().answer("chat_stream_response", async (args: CommandArgs) => {
      if (isSummary(args)) await held;
      return String(args.userMessage) === "Read the slide" ? "A pricing slide." : "The old answer.";
    });
    const view = await renderOverlayChat();
    act(() => {
      window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: "conv_long" } }));
    });
    await waitFor(() => expect(view.result.current.chat.currentConversationId).toBe("conv_long"));
    const asked = view.result.current.chat.submit("Asked before the cancel");
    await waitFor(() =>
      expect(
        host()
          .callsOf("chat_stream_response")
          .some(({ args }) => isSummary(args)),
      ).toBe(true),
    );
    const answersAsked = () =>
      host()
        .callsOf("chat_stream_response")
        .filter(({ args }) => !isSummary(args)).length;
    // Resolves once the question's handling is over, whatever it did.
    const finished = async () => {
      release();
      await act(() => asked);
    };
    return { view, finished, answersAsked };
  }

  const savedContents = () =>
    rows("SELECT content FROM messages ORDER BY timestamp").map(({ content }) => content);

  it.each([
    ["Escape on the old answer", (chat: Rendered["result"]["current"]["chat"]) => chat.reset()],
    [
      "another conversation loaded",
      () =>
        window.dispatchEvent(new CustomEvent(ConversationEvents.SELECTED, { detail: { id: "conv_other" } })),
    ],
    ["a new conversation", () => window.dispatchEvent(new CustomEvent(ConversationEvents.NEW))],
  ])("by %s ends there: no loader, no answer, nothing saved", async (_case, cancelBy) => {
    await createEmptyConversation("conv_other", "Other", "other words");
    const { view, finished, answersAsked } = await heldSummary();
    act(() => cancelBy(view.result.current.chat));
    await finished();

    expect(view.result.current.chat).toMatchObject({ isLoading: false, response: "" });
    expect(answersAsked()).toBe(0);
    expect(savedContents()).not.toContain("Asked before the cancel[FROM:SELLER]");
  });

  it("leaves a newer screenshot answer its streamed text", async () => {
    const { view, finished, answersAsked } = await heldSummary();
    await act(() => view.result.current.chat.handleScreenshotSubmit("AAAA", "Read the slide"));
    expect(view.result.current.chat.response).toBe("A pricing slide.");
    await finished();

    expect(view.result.current.chat).toMatchObject({ isLoading: false, response: "A pricing slide." });
    expect(answersAsked()).toBe(1);
  });
});

describe("attachments", () => {
  const image = (name: string) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: "image/png" });

  function fileSelection(files: File[]) {
    const input = document.createElement("input");
    input.type = "file";
    Object.defineProperty(input, "files", { value: files });
    input.value = "";
    return { target: input } as unknown as ChangeEvent<HTMLInputElement>;
  }

  it("fill up to six: with two attached a selection of nine adds four, and a seventh screenshot is refused", async () => {
    const view = await renderOverlayChat();
    const chat = () => view.result.current.chat;
    await act(() => chat().handleScreenshotSubmit("AAAA"));
    await act(() => chat().handleScreenshotSubmit("BBBBBBBB"));
    const nine = Array.from({ length: 9 }, (_, index) => image(`photo-${index}.png`));
    await act(() => chat().handleFileSelect(fileSelection([new File(["x"], "notes.txt"), ...nine])));

    expect(chat().attachedFiles.map(({ name, size }) => [name, size])).toEqual([
      [expect.stringMatching(/^screenshot_\d+\.png$/), 4],
      [expect.stringMatching(/^screenshot_\d+\.png$/), 8],
      ["photo-0.png", 4],
      ["photo-1.png", 4],
      ["photo-2.png", 4],
      ["photo-3.png", 4],
    ]);
    expect(chat().attachedFiles[2]?.base64).toBe("iVBORw==");
    expect(new Set(chat().attachedFiles.map(({ id }) => id)).size).toBe(6);

    await act(() => chat().handleScreenshotSubmit("CCCC"));
    expect(chat().error).toBe("You can only upload 6 files");
    expect(chat().attachedFiles).toHaveLength(6);

    // Files read in one go have ids of their own, so removing one leaves its neighbours.
    act(() => chat().removeFile(chat().attachedFiles[3]?.id as string));
    expect(chat().attachedFiles.map(({ name }) => name)).not.toContain("photo-1.png");
    expect(chat().attachedFiles).toHaveLength(5);
  });

  it("take pasted images up to the limit and leave a paste without images to the input", async () => {
    const view = await renderOverlayChat();
    const chat = () => view.result.current.chat;
    for (const png of ["AAAA", "BBBB", "CCCC", "DDDD"]) await act(() => chat().handleScreenshotSubmit(png));
    const paste = (items: { type: string; file: File | null }[]) => {
      const event = {
        clipboardData: { items: items.map(({ type, file }) => ({ type, getAsFile: () => file })) },
        preventDefault: vi.fn(),
      };
      return {
        event,
        handled: () => chat().handlePaste(event as unknown as ClipboardEvent<HTMLInputElement>),
      };
    };

    const text = paste([{ type: "text/plain", file: null }]);
    await act(() => text.handled());
    expect(text.event.preventDefault).not.toHaveBeenCalled();

    const images = paste(
      ["a.png", "b.png", "c.png"].map((name) => ({ type: "image/png", file: image(name) })),
    );
    await act(() => images.handled());
    expect(images.event.preventDefault).toHaveBeenCalled();
    expect(
      chat()
        .attachedFiles.map(({ name }) => name)
        .slice(4),
    ).toEqual(["a.png", "b.png"]);
  });

  it("are sent with the question as images", async () => {
    const view = await renderOverlayChat();
    await act(() => view.result.current.chat.handleScreenshotSubmit("UE5HMQ=="));
    await ask(view, QUESTION);
    expect(host().callsOf("chat_stream_response")[0]?.args.imageBase64).toBe("UE5HMQ==");
    expect(view.result.current.chat.attachedFiles).toEqual([]);
  });
});

describe("screenshots", () => {
  function configure(view: Rendered, mode: "manual" | "auto", enabled: boolean) {
    act(() =>
      view.result.current.app.setScreenshotConfiguration({ mode, enabled, autoPrompt: "Read the slide" }),
    );
  }

  it("take a selection once, and only when this chat asked for one", async () => {
    host().answer("start_screen_capture", null);
    const view = await renderOverlayChat();
    const chat = () => view.result.current.chat;
    configure(view, "manual", false);

    act(() => host().emit("captured-selection", "Tk9UQVNLRUQ="));
    await act(() => chat().captureScreenshot());
    expect(chat().isScreenshotLoading).toBe(true);
    expect(host().callsOf("start_screen_capture")).toHaveLength(1);
    await act(async () => {
      host().emit("captured-selection", "U0VMRUNURUQ=");
      await new Promise((resolve) => setTimeout(resolve, 50));
      host().emit("captured-selection", "U0VMRUNURUQ=");
    });
    expect(chat().attachedFiles.map(({ base64 }) => base64)).toEqual(["U0VMRUNURUQ="]);
    expect(chat().isScreenshotLoading).toBe(false);

    // Closing the selection windows without a selection ends the wait.
    await act(() => chat().captureScreenshot());
    act(() => host().emit("capture-closed"));
    expect(chat().isScreenshotLoading).toBe(false);
    act(() => host().emit("captured-selection", "TEFURQ=="));
    expect(chat().attachedFiles).toHaveLength(1);
  });

  it("of the whole screen in auto mode go out with the auto prompt and are stored without the seller marker", async () => {
    host().answer("capture_to_base64", "V0hPTEU=");
    model.answer("A pricing slide.");
    const view = await renderOverlayChat();
    configure(view, "auto", true);
    await act(() => view.result.current.chat.captureScreenshot());

    const [sent] = host().callsOf("chat_stream_response");
    expect(sent?.args).toMatchObject({ userMessage: "Read the slide", imageBase64: "V0hPTEU=" });
    expect(sent?.args.systemPrompt).not.toContain("YOU MUST RESPOND IN");
    expect(rows("SELECT role, content FROM messages ORDER BY timestamp")).toEqual([
      { role: "user", content: "Read the slide" },
      { role: "assistant", content: "A pricing slide." },
    ]);
    expect(view.result.current.chat).toMatchObject({
      attachedFiles: [],
      isScreenshotLoading: false,
      input: "",
    });
  });

  it("say so when the capture fails", async () => {
    host().fail("capture_to_base64", "Failed to capture screen: no monitor");
    const view = await renderOverlayChat();
    configure(view, "manual", true);
    await act(() => view.result.current.chat.captureScreenshot());
    expect(view.result.current.chat).toMatchObject({
      error: "Failed to capture screenshot. Please try again.",
      isScreenshotLoading: false,
    });
  });
});

describe("conversations", () => {
  it("follow the window's events and the dashboard's hand-off", async () => {
    await createEmptyConversation("conv_a", "A", "first words");
    const view = await renderOverlayChat();
    const chat = () => view.result.current.chat;
    const dispatch = (event: Event) =>
      act(() => {
        window.dispatchEvent(event);
      });
    const select = (detail: unknown) => dispatch(new CustomEvent(ConversationEvents.SELECTED, { detail }));
    const handOver = (id: string, timestamp: number) =>
      dispatch(
        new StorageEvent("storage", {
          key: "Talvero-conversation-selected",
          newValue: JSON.stringify({ id, timestamp }),
        }),
      );

    select({});
    expect(chat().error).toBe("Invalid conversation selected");
    select({ id: "conv_gone" });
    await waitFor(() => expect(chat().error).toBe("Conversation not found. It may have been deleted."));

    handOver("conv_a", 1);
    await waitFor(() => expect(chat().currentConversationId).toBe("conv_a"));
    expect(chat()).toMatchObject({ error: null, conversationHistory: [{ content: "first words" }] });

    dispatch(new CustomEvent(ConversationEvents.DELETED, { detail: "conv_other" }));
    expect(chat().currentConversationId).toBe("conv_a");
    dispatch(new CustomEvent(ConversationEvents.DELETED, { detail: "conv_a" }));
    expect(chat()).toMatchObject({ currentConversationId: null, conversationHistory: [] });

    // The same conversation handed over again, with a new time, loads again.
    handOver("conv_a", 2);
    await waitFor(() => expect(chat().currentConversationId).toBe("conv_a"));
    // A deletion in another window comes through the host, its id the bare payload.
    act(() => host().emit("conversationDeleted", { id: "conv_a" }));
    expect(chat().currentConversationId).toBe("conv_a");
    act(() => host().emit("conversationDeleted", "conv_a"));
    expect(chat()).toMatchObject({ currentConversationId: null, conversationHistory: [] });

    handOver("conv_a", 3);
    await waitFor(() => expect(chat().currentConversationId).toBe("conv_a"));
    dispatch(new CustomEvent(ConversationEvents.NEW));
    expect(chat().currentConversationId).toBeNull();

    dispatch(new StorageEvent("storage", { key: "Talvero-conversation-selected", newValue: "{not json" }));
    expect(logged("error")).toContain("Failed to parse conversation selection:");
  });
});

describe("a turn of a conversation deleted in another window", () => {
  const deleteElsewhere = () => host().sql.database.exec("DELETE FROM conversations WHERE id = 'conv_a'");

  it.each([
    ["before the question", deleteElsewhere],
    ["between its save's read and its write", () => beforeEachWrite(host(), deleteElsewhere)],
  ])("deleted %s is not stored again, and the chat lets it go saying nothing", async (_case, meanwhile) => {
    model.answer("Ask what they compare it with.");
    const loaded = await createEmptyConversation("conv_a", "A", "first words");
    const view = await renderOverlayChat();
    act(() => view.result.current.chat.loadConversation(loaded));
    meanwhile();
    await ask(view, QUESTION);
    expect(rows("SELECT id FROM conversations WHERE id = 'conv_a'")).toEqual([]);
    expect(rows("SELECT content FROM messages")).toEqual([]);
    expect(view.result.current.chat).toMatchObject({
      error: null,
      currentConversationId: null,
      conversationHistory: [],
    });
  });
});

describe("the window's height and the pinned answer", () => {
  const press = (key: string, modifiers: KeyboardEventInit = {}) =>
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true, ...modifiers }));
    });
  const heights = () =>
    host()
      .callsOf("set_window_height")
      .map(({ args }) => args.height);

  // Each leaves one of the other flags as it was before the question, with nothing of its own on screen.
  it.each([
    [
      "the Voice Input shortcut was pressed",
      async (view: Rendered) => {
        await waitFor(() =>
          expect(
            host()
              .callsOf("plugin:event|listen")
              .map(({ args }) => args.event),
          ).toContain("start-audio-recording"),
        );
        act(() => host().emit("start-audio-recording", {}));
        expect(view.result.current.chat.micOpen).toBe(true);
      },
    ],
    [
      "the last attached image was removed from the open list",
      async (view: Rendered) => {
        const chat = () => view.result.current.chat;
        await act(() => chat().handleScreenshotSubmit("AAAA"));
        act(() => chat().setIsFilesPopoverOpen(true));
        act(() => chat().removeFile(chat().attachedFiles[0]?.id as string));
        expect(chat().isFilesPopoverOpen).toBe(false);
      },
    ],
  ])("grows the window for the answer after %s", async (_case, leaveFlag) => {
    model.answer("Here is a tip.");
    const view = await renderOverlayChat();
    await leaveFlag(view);
    // The page changed meanwhile: the window went back to the bar whatever the flags said.
    const before = heights().length;
    await ask(view, QUESTION);
    expect(view.result.current.chat.isPopoverOpen).toBe(true);
    expect(heights().slice(before)).toContain(600);
  });

  it("expands while the answer shows, and Control+K pins it against a reset until pressed again", async () => {
    model.answer("Here is a tip.");
    const view = await renderOverlayChat();
    const chat = () => view.result.current.chat;
    await waitFor(() => expect(heights()).toEqual([54]));

    await ask(view, QUESTION);
    expect(chat().isPopoverOpen).toBe(true);
    expect(heights().at(-1)).toBe(600);

    press("k", { ctrlKey: true });
    act(() => chat().reset());
    expect(chat()).toMatchObject({ response: "Here is a tip.", keepEngaged: true });
    expect(heights().at(-1)).toBe(600);

    press("K", { metaKey: true });
    act(() => chat().reset());
    expect(chat()).toMatchObject({ response: "", isPopoverOpen: false, keepEngaged: false });
    await waitFor(() => expect(heights().at(-1)).toBe(54));
  });
});
