import {
  type ChangeEvent,
  type ClipboardEvent,
  type KeyboardEvent,
  type SetStateAction,
  useEffect,
  useRef,
  useState,
} from "react";

import type { ChatHistoryEntry, ChatRequest } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { createConversationId, createMessageId, createRequestId } from "@/ai/chat/identifiers";
import { getResponseSettings } from "@/ai/chat/responseSettings";
import { buildTurnContext } from "@/ai/context/contextBuilder";
import { ConversationSummaryCache } from "@/ai/context/conversationSummaryCache";
import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";
import { extractMemories } from "@/ai/memory/memoryExtractor";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import type { AppContextValue } from "@/core/appContext";
import { useApp } from "@/core/useApp";
import { useShortcutBridge } from "@/core/useShortcutBridge";
import type { AttachedFile, Conversation, Message } from "@/data/conversation";
import {
  getConversation,
  saveConversation,
  saveStoredConversation,
  titleFromText,
} from "@/data/conversationStore";
import {
  ATTACHMENT_LIMIT_MESSAGE,
  attachedFileOf,
  isImageType,
  MAX_ATTACHED_FILES,
  screenshotAttachment,
  withinLimit,
} from "@/ai/chat/attachments";
import { readOverlayAnswer } from "@/overlay/overlayAnswer";
import { FROM_SELLER } from "@/overlay/sellerMarkers";
import { useConversationEvents } from "@/overlay/useConversationEvents";
import { scrollViewport, useOverlayKeys } from "@/overlay/useOverlayKeys";
import { useScreenshotCapture } from "@/overlay/useScreenshotCapture";
import { useWindowResize } from "@/overlay/useWindowResize";

export interface OverlayCompletionState {
  input: string;
  response: string;
  isLoading: boolean;
  error: string | null;
  attachedFiles: AttachedFile[];
  currentConversationId: string | null;
  /** Oldest first, as the conversation store keeps it. */
  conversationHistory: Message[];
  /** The last JSON object answer without its `response`. */
  currentSalesAnalysis: Record<string, unknown> | null;
}

const INITIAL_STATE: OverlayCompletionState = {
  input: "",
  response: "",
  isLoading: false,
  error: null,
  attachedFiles: [],
  currentConversationId: null,
  conversationHistory: [],
  currentSalesAnalysis: null,
};

// The answer popover closes as the answer ends; the input comes back once it has gone.
const FOCUS_AFTER_ANSWER_MS = 100;

interface RunningRequest {
  signal: AbortSignal;
  /** False once a newer request started or this one was cancelled: its pieces, end and failures are dropped. */
  isCurrent: () => boolean;
}

/**
 * The conversation a question was asked in, as the page held it then. `generation` tells whether the page
 * still shows it: loading or starting a conversation counts one up, whatever the ids (a new conversation has
 * none until its first turn is saved).
 */
interface AskedIn {
  generation: number;
  conversationId: string | null;
  history: Message[];
}

type ChatProvider = { provider: ProviderTemplate | undefined } | { problem: string };

/** The provider of the next chat request, or why there is none; the hosted service needs none. */
function chatProvider(app: AppContextValue): ChatProvider {
  if (isHostedModeEnabled()) return { provider: undefined };
  if (!app.selectedAIProvider.provider) return { problem: "Please select an AI provider in settings" };
  const provider = selectedProviderRecord(app);
  return provider ? { provider } : { problem: "Invalid provider selected" };
}

function selectedProviderRecord(app: AppContextValue): ProviderTemplate | undefined {
  return app.allAiProviders.find(({ id }) => id === app.selectedAIProvider.provider);
}

function historyEntries(messages: readonly Message[]): ChatHistoryEntry[] {
  return messages.map(({ role, content }) => ({ role, content }));
}

/**
 * The overlay's question-and-answer engine: typed questions and screenshots sent with the conversation's
 * context, answers streamed into the popover, every turn saved to its conversation and mined for memories.
 * The newest request always wins; older ones are aborted and their pieces dropped.
 */
export function useOverlayCompletion() {
  const app = useApp();
  const { resizeWindow } = useWindowResize();
  const shortcuts = useShortcutBridge();

  const [state, setRenderedState] = useState(INITIAL_STATE);
  // Asynchronous steps read the state as it is now, not as it was when they began.
  const stateRef = useRef(INITIAL_STATE);
  const [micOpen, setMicOpen] = useState(false);
  const [enableVAD, setEnableVAD] = useState(false);
  const [messageHistoryOpen, setMessageHistoryOpen] = useState(false);
  const [isFilesPopoverOpen, setIsFilesPopoverOpen] = useState(false);
  const [keepEngaged, setKeepEngaged] = useState(false);

  const inputRef = useRef<HTMLInputElement | null>(null);
  const scrollAreaRef = useRef<HTMLDivElement | null>(null);
  const running = useRef<{ id: string; controller: AbortController } | null>(null);
  const generation = useRef(0);
  // The conversations this page read from the store or stored: their turns only update them.
  const storedIds = useRef(new Set<string>());
  const [summaryCache] = useState(() => new ConversationSummaryCache());

  const setState = (change: SetStateAction<OverlayCompletionState>) => {
    stateRef.current = typeof change === "function" ? change(stateRef.current) : change;
    setRenderedState(stateRef.current);
    // The list shows only while there is something in it; left set, its flag would hold the window's height
    // rule on "expanded" with nothing on screen, and the next popover would open inside the bar.
    if (stateRef.current.attachedFiles.length === 0) setIsFilesPopoverOpen(false);
  };
  const update = (change: Partial<OverlayCompletionState>) => setState({ ...stateRef.current, ...change });

  const isPopoverOpen = state.isLoading || state.response !== "" || !!state.error || keepEngaged;

  const beginRequest = (): RunningRequest => {
    running.current?.controller.abort();
    const request = { id: createRequestId(), controller: new AbortController() };
    running.current = request;
    const { signal } = request.controller;
    return { signal, isCurrent: () => running.current === request && !signal.aborted };
  };

  const cancel = () => {
    running.current?.controller.abort();
    running.current = null;
    update({ isLoading: false });
  };

  /** Streams an answer into `response`; null when the request went stale on the way. */
  const streamAnswer = async (chat: ChatRequest, request: RunningRequest): Promise<string | null> => {
    let collected = "";
    for await (const piece of fetchAIResponse(chat)) {
      if (!request.isCurrent()) return null;
      collected += piece;
      setState((current) => ({ ...current, response: current.response + piece }));
    }
    if (!request.isCurrent()) return null;
    update({ isLoading: false });
    setTimeout(() => inputRef.current?.focus(), FOCUS_AFTER_ANSWER_MS);
    return collected;
  };

  const askedIn = (): AskedIn => ({
    generation: generation.current,
    conversationId: stateRef.current.currentConversationId,
    history: stateRef.current.conversationHistory,
  });

  const startNewConversation = () => {
    cancel();
    letGo();
    update({ input: "", response: "", error: null, isLoading: false, attachedFiles: [] });
  };

  /** The conversation shown is given up for a new one, whose id its first saved turn gives it. */
  function letGo() {
    generation.current += 1;
    summaryCache.clear();
    update({ currentConversationId: null, conversationHistory: [] });
  }

  /**
   * Stores an answered turn in the conversation it was asked in, or starts one with it; the conversation's id
   * when saved. Nothing that came after the answer (a new question, Escape, another conversation) drops it.
   * While the page still shows that conversation it takes the turn at once, so a question asked during the
   * write builds on it and lands in the same conversation. A conversation deleted elsewhere is let go instead.
   */
  const saveTurn = async (userContent: string, assistantContent: string, asked: AskedIn) => {
    if (!userContent || !assistantContent) {
      console.error("Cannot save conversation: missing message content");
      return null;
    }
    const id = asked.conversationId ?? createConversationId();
    const time = Date.now();
    const messages: Message[] = [
      ...asked.history,
      { id: createMessageId("user", time), role: "user", content: userContent, timestamp: time },
      {
        id: createMessageId("assistant", time + 1),
        role: "assistant",
        content: assistantContent,
        timestamp: time + 1,
      },
    ];
    if (generation.current === asked.generation)
      update({ currentConversationId: id, conversationHistory: messages });
    let stored: Conversation | null = null;
    if (asked.conversationId) {
      try {
        stored = await getConversation(id);
      } catch (failure) {
        console.error("Failed to get existing conversation:", failure);
      }
    }
    // A stored title, such as a session's own name from the dashboard, stays; the question names only a
    // conversation that has none.
    const title = stored?.title || titleFromText(userContent);
    const record = { id, title, messages, createdAt: stored?.createdAt ?? time, updatedAt: time };
    try {
      if (!storedIds.current.has(id)) await saveConversation(record);
      else if (!(await saveStoredConversation(record))) {
        if (stateRef.current.currentConversationId === id) letGo();
        return null;
      }
      storedIds.current.add(id);
    } catch (failure) {
      console.error("Failed to save conversation:", failure);
      update({ error: "Failed to save conversation. Please try again." });
      return null;
    }
    return id;
  };

  const submit = async (text?: string) => {
    if (text !== undefined) update({ input: text });
    const question = text ?? stateRef.current.input;
    if (!question.trim()) return;
    const request = beginRequest();
    const asked = askedIn();
    try {
      const { conversationId, history: conversationHistory } = asked;
      let language = "en";
      let productId: string | undefined;
      if (conversationId) {
        try {
          const conversation = await getConversation(conversationId);
          productId = conversation?.productId;
          language = conversation?.language || "en";
        } catch (failure) {
          console.error("Failed to get conversation product ID:", failure);
        }
      }
      // A request cancelled or replaced while it waited (the context may ask the model for a summary) stops
      // here: it would otherwise show a loader that nothing ends, or wipe a newer answer.
      if (!request.isCurrent()) return;
      const earlier = historyEntries(conversationHistory);
      const context = await buildTurnContext({
        userInput: question + FROM_SELLER,
        conversationMessages: earlier,
        baseSystemPrompt: app.systemPrompt || undefined,
        provider: selectedProviderRecord(app),
        selectedProvider: app.selectedAIProvider,
        ...summaryCache.cachedFor(conversationId ?? ""),
        sessionProductId: productId,
      });
      if (!request.isCurrent()) return;
      const images = stateRef.current.attachedFiles
        .filter(({ type }) => isImageType(type))
        .map(({ base64 }) => base64);
      const chosen = chatProvider(app);
      if ("problem" in chosen) {
        update({ error: chosen.problem });
        return;
      }
      update({ isLoading: true, error: null, response: "" });
      const answer = await streamAnswer(
        {
          provider: chosen.provider,
          selectedProvider: app.selectedAIProvider,
          systemPrompt: `YOU MUST RESPOND IN ${language.toUpperCase()} LANGUAGE. ${context.systemPrompt}`,
          history: context.history,
          userMessage: question,
          imagesBase64: images,
          signal: request.signal,
        },
        request,
      );
      if (!answer) return;

      const { shown, salesAnalysis } = readOverlayAnswer(answer);
      if (salesAnalysis) update({ response: shown, currentSalesAnalysis: salesAnalysis });
      const savedId = await saveTurn(question + FROM_SELLER, shown, asked);
      if (savedId) summaryCache.keep(savedId, context);
      void extractMemories(
        [...earlier, { role: "user", content: question }, { role: "assistant", content: shown }],
        conversationId ?? "temp",
        selectedProviderRecord(app),
        app.selectedAIProvider,
      );
      if (request.isCurrent()) update({ input: "", attachedFiles: [] });
    } catch (failure) {
      if (request.isCurrent()) update({ error: errorText(failure) || "An error occurred", isLoading: false });
    }
  };

  /** Attaches a captured PNG, or with a prompt sends it at once as a question of its own. */
  const handleScreenshotSubmit = async (png: string, prompt?: string) => {
    if (stateRef.current.attachedFiles.length >= MAX_ATTACHED_FILES) {
      update({ error: ATTACHMENT_LIMIT_MESSAGE });
      return;
    }
    const screenshot = screenshotAttachment(png);
    if (!prompt) {
      update({ attachedFiles: [...stateRef.current.attachedFiles, screenshot] });
      return;
    }
    const request = beginRequest();
    const asked = askedIn();
    try {
      const chosen = chatProvider(app);
      if ("problem" in chosen) {
        update({ error: chosen.problem });
        return;
      }
      update({ input: prompt, isLoading: true, error: null, response: "" });
      try {
        const answer = await streamAnswer(
          {
            provider: chosen.provider,
            selectedProvider: app.selectedAIProvider,
            systemPrompt: app.systemPrompt || undefined,
            history: historyEntries(asked.history),
            userMessage: prompt,
            imagesBase64: [screenshot.base64],
            signal: request.signal,
          },
          request,
        );
        if (!answer) return;
        await saveTurn(prompt, answer, asked);
        if (request.isCurrent()) update({ input: "" });
      } catch (failure) {
        if (request.isCurrent()) update({ error: errorText(failure) || "An error occurred" });
      } finally {
        if (request.isCurrent()) update({ isLoading: false });
      }
    } catch (failure) {
      console.error("Failed to process screenshot:", failure);
      update({ error: errorText(failure) || "An error occurred processing screenshot", isLoading: false });
    }
  };

  const addFile = async (file: File) => {
    try {
      const attached = await attachedFileOf(file);
      update({ attachedFiles: [...stateRef.current.attachedFiles, attached] });
    } catch (failure) {
      console.error("Failed to process file:", failure);
    }
  };

  const addImages = (files: readonly File[]) =>
    Promise.all(
      withinLimit(
        files.filter(({ type }) => isImageType(type)),
        stateRef.current.attachedFiles.length,
      ).map(addFile),
    );

  const handleFileSelect = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const files = Array.from(input.files ?? []);
    // Cleared at once, so that choosing the same file again is a change again.
    input.value = "";
    await addImages(files);
  };

  const handlePaste = async (event: ClipboardEvent<HTMLInputElement>) => {
    const items = Array.from(event.clipboardData.items).filter(({ type }) => isImageType(type));
    if (items.length === 0) return;
    event.preventDefault();
    await addImages(items.flatMap((item) => item.getAsFile() ?? []));
  };

  const handleKeyPress = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.shiftKey) return;
    event.preventDefault();
    if (!stateRef.current.isLoading && stateRef.current.input.trim()) void submit();
  };

  const removeFile = (id: string) =>
    update({ attachedFiles: stateRef.current.attachedFiles.filter((file) => file.id !== id) });
  const clearFiles = () => update({ attachedFiles: [] });

  const reset = () => {
    if (keepEngaged) return;
    cancel();
    update({ input: "", response: "", error: null, attachedFiles: [] });
  };

  // Switching conversations makes a running request stale: its answer belongs to the conversation it was
  // asked in, and saving it into the newly current one would mix the two.
  const loadConversation = (conversation: Conversation) => {
    storedIds.current.add(conversation.id);
    cancel();
    generation.current += 1;
    summaryCache.clear();
    update({
      currentConversationId: conversation.id,
      conversationHistory: conversation.messages,
      input: "",
      response: "",
      error: null,
      isLoading: false,
    });
  };

  const screenshot = useScreenshotCapture({
    configuration: app.screenshotConfiguration,
    submit: handleScreenshotSubmit,
    showError: (error) => update({ error }),
  });

  useConversationEvents({
    currentConversationId: state.currentConversationId,
    loadConversation,
    startNewConversation,
    showError: (error) => update({ error }),
  });

  useOverlayKeys({ isPopoverOpen, scrollAreaRef, inputRef, setKeepEngaged });

  const toggleVoiceInput = () => {
    setMicOpen((open) => !open);
    setEnableVAD((enabled) => !enabled);
  };
  useEffect(() => {
    shortcuts.registerAudioCallback(toggleVoiceInput);
    shortcuts.registerInputRef(inputRef.current);
    shortcuts.registerScreenshotCallback(screenshot.captureScreenshot);
  });

  // Asked again on every change of a flag, not only of their sum: a page change collapses the window under a
  // flag that stays set with nothing showing, and the next popover must grow it again.
  useEffect(
    () => resizeWindow(isPopoverOpen || micOpen || messageHistoryOpen || isFilesPopoverOpen),
    [isPopoverOpen, micOpen, messageHistoryOpen, isFilesPopoverOpen, resizeWindow],
  );

  useEffect(() => {
    if (!state.response || keepEngaged || !getResponseSettings().autoScroll) return;
    const viewport = scrollViewport(scrollAreaRef.current);
    viewport?.scrollTo({ top: viewport.scrollHeight, behavior: "smooth" });
  }, [state.response, keepEngaged]);

  useEffect(
    () => () => {
      running.current?.controller.abort();
      running.current = null;
    },
    [],
  );

  return {
    ...state,
    setInput: (input: string) => update({ input }),
    setResponse: (response: string) => update({ response }),
    addFile,
    removeFile,
    clearFiles,
    submit,
    cancel,
    reset,
    setState,
    enableVAD,
    setEnableVAD,
    micOpen,
    setMicOpen,
    loadConversation,
    startNewConversation,
    messageHistoryOpen,
    setMessageHistoryOpen,
    screenshotConfiguration: app.screenshotConfiguration,
    setScreenshotConfiguration: app.setScreenshotConfiguration,
    handleScreenshotSubmit,
    handleFileSelect,
    handleKeyPress,
    handlePaste,
    isPopoverOpen,
    scrollAreaRef,
    inputRef,
    resizeWindow,
    isFilesPopoverOpen,
    setIsFilesPopoverOpen,
    onRemoveAllFiles: () => {
      clearFiles();
      setIsFilesPopoverOpen(false);
    },
    captureScreenshot: screenshot.captureScreenshot,
    isScreenshotLoading: screenshot.isScreenshotLoading,
    keepEngaged,
    setKeepEngaged,
    closeCompletionPopover: () => {
      setKeepEngaged(false);
      update({ response: "", error: null });
    },
  };
}

export type OverlayCompletion = ReturnType<typeof useOverlayCompletion>;
