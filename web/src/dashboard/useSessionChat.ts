import {
  type ChangeEvent,
  type ClipboardEvent,
  type Dispatch,
  type SetStateAction,
  useCallback,
  useEffect,
  useRef,
  useState,
} from "react";

import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { createMessageId, createRequestId } from "@/ai/chat/identifiers";
import { getResponseSettings } from "@/ai/chat/responseSettings";
import { attachedFileOf, isImageType, MAX_ATTACHED_FILES } from "@/ai/chat/attachments";
import { SalesCompanionPrompt } from "@/ai/chat/salesPrompts";
import { buildTurnContext } from "@/ai/context/contextBuilder";
import { ConversationSummaryCache } from "@/ai/context/conversationSummaryCache";
import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";
import { extractMemories } from "@/ai/memory/memoryExtractor";
import { useApp } from "@/core/useApp";
import type { AttachedFile, Conversation, Message } from "@/data/conversation";
import { getConversation, saveConversation } from "@/data/conversationStore";

const FALLBACK_ERROR = "An error occurred";
const SCROLL_DELAY_MS = 100;

export type ConversationSetter = Dispatch<SetStateAction<Conversation | null>>;

/** The chat bound to one stored conversation, as the dashboard's pages drive it. */
export function useSessionChat(
  conversationId: string,
  conversation: Conversation | null,
  setConversation: ConversationSetter,
) {
  const { allAiProviders, selectedAIProvider } = useApp();
  const [input, setInput] = useState("");
  const [isLoading, setIsLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [attachedFiles, setAttachedFiles] = useState<AttachedFile[]>([]);
  const [micOpen, setMicOpen] = useState(false);
  const [isRecording, setIsRecording] = useState(false);
  const [isFilesPopoverOpen, setIsFilesPopoverOpen] = useState(false);

  const inputRef = useRef<HTMLTextAreaElement>(null);
  const messagesEndRef = useRef<HTMLDivElement>(null);
  const summaryCache = useRef(new ConversationSummaryCache());
  const latestRequest = useRef<string | null>(null);
  const running = useRef<AbortController | null>(null);
  // Read by the turn when it starts, so that a turn begun right after a save sees the saved messages.
  const current = useRef(conversation);
  useEffect(() => {
    current.current = conversation;
  }, [conversation]);
  // The conversation as the running turn found it: a turn that replaces a running one builds on this, not on
  // the question and partial answer of the turn it drops, which are never saved.
  const runningBase = useRef<{ conversation: Conversation | null } | null>(null);
  // Files still being read count towards the limit: a choice of many files must not get past it while the
  // earlier ones are read.
  const attachedNow = useRef(attachedFiles);
  useEffect(() => {
    attachedNow.current = attachedFiles;
  }, [attachedFiles]);
  const pendingReads = useRef(0);

  useEffect(() => () => running.current?.abort(), []);

  const scrollToEnd = useCallback(() => {
    if (!getResponseSettings().autoScroll) return;
    setTimeout(() => messagesEndRef.current?.scrollIntoView({ behavior: "smooth" }), SCROLL_DELAY_MS);
  }, []);

  const readStored = useCallback(
    () =>
      getConversation(conversationId).catch((failure: unknown) => {
        console.error("Failed to get existing conversation:", failure);
        return null;
      }),
    [conversationId],
  );

  const submit = useCallback(
    async (text?: string) => {
      const question = text ?? input;
      if (text !== undefined) setInput(text);
      if (!question.trim()) return;

      const requestId = createRequestId();
      latestRequest.current = requestId;
      running.current?.abort();
      const controller = new AbortController();
      running.current = controller;
      const isCurrent = () => latestRequest.current === requestId && !controller.signal.aborted;

      const base = runningBase.current ?? { conversation: current.current };
      runningBase.current = base;
      try {
        // The page may not have read the conversation yet: the turn reads it itself rather than answer and
        // show without the history.
        base.conversation ??= await readStored();
        if (!isCurrent()) return;
        const before = base.conversation;
        const earlier = before?.messages ?? [];
        const hosted = isHostedModeEnabled();
        const selectedTemplate = allAiProviders.find(({ id }) => id === selectedAIProvider.provider);
        const context = await buildTurnContext({
          userInput: question,
          conversationMessages: earlier.map(({ role, content }) => ({ role, content })),
          baseSystemPrompt: SalesCompanionPrompt,
          provider: selectedTemplate,
          selectedProvider: selectedAIProvider,
          ...summaryCache.current.cachedFor(conversationId),
          sessionProductId: before?.productId ?? null,
        });
        if (!isCurrent()) return;
        const images = attachedFiles
          .filter(({ type }) => type.startsWith("image/"))
          .map(({ base64 }) => base64);

        if (!hosted && !selectedAIProvider.provider) {
          setError("Please select an AI provider in settings");
          return;
        }
        if (!hosted && !selectedTemplate) {
          setError("Invalid provider selected");
          return;
        }
        const provider = hosted ? undefined : selectedTemplate;

        const t = Date.now();
        const userMessage: Message = {
          id: createMessageId("user", t),
          role: "user",
          content: question,
          timestamp: t,
        };
        const shown = (messages: Message[]): Conversation => ({
          ...(before ?? { id: conversationId, title: question.trim(), createdAt: t, updatedAt: t }),
          messages: [...earlier, ...messages],
        });
        setConversation(shown([userMessage]));
        setInput("");
        setIsLoading(true);
        setError(null);
        setAttachedFiles([]);
        scrollToEnd();

        let answer = "";
        const assistantMessage = (): Message => ({
          id: createMessageId("assistant", t + 1),
          role: "assistant",
          content: answer,
          timestamp: t + 1,
        });
        try {
          for await (const piece of fetchAIResponse({
            provider,
            selectedProvider: selectedAIProvider,
            systemPrompt: context.systemPrompt || undefined,
            history: context.history,
            userMessage: question,
            imagesBase64: images,
            signal: controller.signal,
          })) {
            if (!isCurrent()) return;
            answer += piece;
            setConversation(shown([userMessage, assistantMessage()]));
            scrollToEnd();
          }
        } catch (failure) {
          if (!isCurrent()) return;
          setIsLoading(false);
          setError(errorText(failure) || FALLBACK_ERROR);
          return;
        }
        if (!isCurrent()) return;
        setIsLoading(false);
        setTimeout(() => inputRef.current?.focus(), SCROLL_DELAY_MS);
        if (answer === "") return;

        try {
          const stored = await readStored();
          const messages = [...earlier, userMessage, assistantMessage()];
          await saveConversation({
            ...(before ?? {}),
            id: conversationId,
            title: stored?.title || before?.title || question.trim(),
            messages,
            createdAt: stored?.createdAt ?? before?.createdAt ?? t,
            updatedAt: t,
          });
          const cached = summaryCache.current.cachedFor(conversationId).cachedSummary ?? null;
          if (context.newSummaryText !== cached) summaryCache.current.keep(conversationId, context);
          const saved = await getConversation(conversationId);
          if (saved) setConversation(saved);
          void extractMemories(messages, conversationId, provider, selectedAIProvider);
        } catch (failure) {
          console.error("Failed to save conversation:", failure);
          setError("Failed to save conversation. Please try again.");
        }
      } catch (failure) {
        if (!isCurrent()) return;
        setError(errorText(failure) || FALLBACK_ERROR);
        setIsLoading(false);
      } finally {
        if (latestRequest.current === requestId) runningBase.current = null;
      }
    },
    [
      input,
      allAiProviders,
      selectedAIProvider,
      conversationId,
      attachedFiles,
      setConversation,
      scrollToEnd,
      readStored,
    ],
  );

  const addFile = useCallback(async (file: File) => {
    pendingReads.current += 1;
    try {
      const attached = await attachedFileOf(file);
      setAttachedFiles((files) => (files.length < MAX_ATTACHED_FILES ? [...files, attached] : files));
    } catch (failure) {
      console.error("Failed to process file:", failure);
    } finally {
      pendingReads.current -= 1;
    }
  }, []);

  const attachImages = useCallback(
    (files: readonly File[]) => {
      for (const file of files) {
        const attachedOrReading = attachedNow.current.length + pendingReads.current;
        if (isImageType(file.type) && attachedOrReading < MAX_ATTACHED_FILES) void addFile(file);
      }
    },
    [addFile],
  );

  const handleFileSelect = useCallback(
    (event: ChangeEvent<HTMLInputElement>) => {
      attachImages(Array.from(event.target.files ?? []));
      event.target.value = "";
    },
    [attachImages],
  );

  const handlePaste = useCallback(
    (event: ClipboardEvent) => {
      const images = Array.from(event.clipboardData.items)
        .filter((item) => item.kind === "file" && isImageType(item.type))
        .map((item) => item.getAsFile())
        .filter((file): file is File => file !== null);
      if (images.length === 0) return;
      event.preventDefault();
      attachImages(images);
    },
    [attachImages],
  );

  const removeFile = useCallback((id: string) => {
    setAttachedFiles((files) => files.filter((file) => file.id !== id));
  }, []);

  const clearFiles = useCallback(() => setAttachedFiles([]), []);

  const onRemoveAllFiles = useCallback(() => {
    setAttachedFiles([]);
    setIsFilesPopoverOpen(false);
  }, []);

  return {
    input,
    setInput,
    isLoading,
    error,
    attachedFiles,
    addFile,
    removeFile,
    clearFiles,
    submit,
    handleFileSelect,
    handlePaste,
    isFilesPopoverOpen,
    setIsFilesPopoverOpen,
    onRemoveAllFiles,
    micOpen,
    setMicOpen,
    isRecording,
    setIsRecording,
    inputRef,
    messagesEndRef,
  };
}
