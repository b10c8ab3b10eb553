import { useCallback, useEffect, useRef, useState } from "react";

import type { ChatHistoryEntry } from "@/ai/chat/chatRequest";
import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { createConversationId, createMessageId, createRequestId } from "@/ai/chat/identifiers";
import { SalesAssistantPrompt } from "@/ai/chat/salesPrompts";
import {
  buildTurnContext,
  gatherTurnContextSections,
  type TurnContextSections,
} from "@/ai/context/contextBuilder";
import { ConversationSummaryCache } from "@/ai/context/conversationSummaryCache";
import { errorText } from "@/ai/errorText";
import { isHostedModeEnabled } from "@/ai/hostedMode";
import { extractMemories } from "@/ai/memory/memoryExtractor";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { fetchTranscription } from "@/ai/speech/fetchTranscription";
import {
  loadQuickActions,
  loadSystemAudioContext,
  loadVadConfig,
  storeQuickActions,
  storeSystemAudioContext,
  storeVadConfig,
  type SystemAudioContext,
  type VadConfig,
} from "@/call/callSettings";
import { recordingKeyAction, scrollKeyStep } from "@/call/callKeys";
import { LiveText } from "@/call/liveText";
import { storedAnswerText } from "@/call/storedAnswerText";
import { useCallAutosave } from "@/call/useCallAutosave";
import { useCurrentState } from "@/call/useCurrentState";
import { type CaptureStart, useHostCapture } from "@/call/useHostCapture";
import { getPlatform, isMacOS } from "@/core/getPlatform";
import { useApp } from "@/core/useApp";
import { useShortcutBridge } from "@/core/useShortcutBridge";
import type { Conversation, Message } from "@/data/conversation";
import { titleFromText } from "@/data/conversationStore";
import { handedOverConversationId } from "@/data/conversationHandOff";
import { useWindowResize } from "@/overlay/useWindowResize";
import { blobFromBase64 } from "@/platform/blobContents";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";
import { checkScreenRecordingPermission, requestScreenRecordingPermission } from "@/platform/permissions";

export const TRANSCRIPTION_TIMEOUT_MS = 30_000;
/** How long the system settings get to record the user's grant before access is checked again. */
export const ACCESS_GRANT_WAIT_MS = 3_000;

/**
 * Shown when the host's capture ends under a running call, which ends with it: the device or the sound server
 * went away.
 */
export const CAPTURE_LOST_ERROR = "System audio capture stopped unexpectedly. Start the call again.";

const EMPTY_CONVERSATION: Conversation = { id: "", title: "", messages: [], createdAt: 0, updatedAt: 0 };

function newConversation(): Conversation {
  return { ...EMPTY_CONVERSATION, id: createConversationId("sysaudio") };
}

/** The messages as the context builder and memory extraction read them: in time order, roles and texts only. */
function inTimeOrder(messages: readonly Message[]): ChatHistoryEntry[] {
  return [...messages]
    .sort((first, second) => first.timestamp - second.timestamp)
    .map(({ role, content }) => ({ role, content }));
}

function message(role: Message["role"], content: string, time: number): Message {
  return { id: createMessageId(role, time), role, content, timestamp: time };
}

/** The conversation with new messages in front, changed at `time`; its first user text titles an untitled one. */
function withInFront(conversation: Conversation, messages: Message[], time: number): Conversation {
  const firstText = messages.find(({ role }) => role === "user")?.content ?? "";
  return {
    ...conversation,
    title: conversation.title || titleFromText(firstText),
    updatedAt: time,
    messages: [...messages, ...conversation.messages],
  };
}

function newestUserMessage(messages: readonly Message[]): Message | undefined {
  return messages.reduce<Message | undefined>(
    (newest, candidate) =>
      candidate.role === "user" && (!newest || candidate.timestamp > newest.timestamp) ? candidate : newest,
    undefined,
  );
}

function withTimeout<T>(work: Promise<T>, milliseconds: number, message: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(message)), milliseconds);
  });
  return Promise.race([work, timeout]).finally(() => clearTimeout(timer));
}

function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

/**
 * The controller of a sales call in the overlay: starts and stops the host's system-audio capture, turns each
 * utterance into a transcript and a streamed sales answer, keeps the call's conversation newest exchange first
 * and saves it shortly after every change.
 */
export function useSystemAudioAssistant() {
  const app = useApp();
  const { resizeWindow } = useWindowResize();
  const { registerSystemAudioCallback } = useShortcutBridge();

  const [capturing, setCapturing, capturingRef] = useCurrentState(false);
  const [isProcessing, setIsProcessing] = useState(false);
  const [isAIProcessing, setIsAIProcessing] = useState(false);
  const [lastTranscription, setLastTranscription, lastTranscriptionRef] = useCurrentState("");
  // The answer streams into a live text that only its panel reads, so that its pieces re-render that panel
  // and not the whole overlay; the call itself only asks whether there is an answer.
  const [liveAnswer] = useState(() => new LiveText());
  const [hasAnswer, setHasAnswer] = useState(false);
  const showAnswer = useCallback(
    (text: string) => {
      liveAnswer.set(text);
      setHasAnswer(text !== "");
    },
    [liveAnswer],
  );
  const [error, setError] = useState("");
  const [setupRequired, setSetupRequired] = useState(false);
  const [isPopoverOpen, setIsPopoverOpen] = useState(false);
  const [conversation, setConversation, conversationRef] = useCurrentState<Conversation>(EMPTY_CONVERSATION);
  const [systemAudioContext, setSystemAudioContext, systemAudioContextRef] =
    useCurrentState<SystemAudioContext>(loadSystemAudioContext);
  const [quickActions, setQuickActions, quickActionsRef] = useCurrentState<string[]>(loadQuickActions);
  const [isManagingQuickActions, setIsManagingQuickActions] = useState(false);
  const [showQuickActions, setShowQuickActions] = useState(true);
  const [vadConfig, setVadConfig, vadConfigRef] = useCurrentState<VadConfig>(loadVadConfig);
  const [isContinuousMode, setIsContinuousMode, isContinuousModeRef] = useCurrentState(false);
  const [isRecordingInContinuousMode, setIsRecordingInContinuousMode, isRecordingRef] =
    useCurrentState(false);
  const [recordingProgress, setRecordingProgress] = useState(0);
  const [heldScreenshot, setHeldScreenshot, heldScreenshotRef] = useCurrentState<string | null>(null);
  const scrollAreaRef = useRef<HTMLDivElement | null>(null);

  const appRef = useRef(app);
  const resizeRef = useRef(resizeWindow);
  useEffect(() => {
    appRef.current = app;
    resizeRef.current = resizeWindow;
  }, [app, resizeWindow]);

  const [summaryCache] = useState(() => new ConversationSummaryCache());
  // A conversation deleted elsewhere is let go: the call's next exchange starts a new one.
  const letGo = useCallback(
    (id: string) => {
      if (conversationRef.current.id !== id) return;
      summaryCache.clear();
      setConversation(newConversation());
    },
    [conversationRef, setConversation, summaryCache],
  );
  const { saveError, saveNow, handedOver } = useCallAutosave({ conversation, conversationRef, letGo });
  const currentRequest = useRef<string | null>(null);
  const answerInFlight = useRef<AbortController | null>(null);

  const cancelAnswer = useCallback(() => {
    answerInFlight.current?.abort();
    answerInFlight.current = null;
  }, []);

  const captureStart = useCallback((): CaptureStart => {
    const { id } = appRef.current.selectedAudioDevices.output;
    return { vadConfig: vadConfigRef.current, deviceId: id === "default" ? null : id };
  }, [vadConfigRef]);
  const {
    listening,
    newWish,
    isNewestWish,
    inCaptureOrder,
    startHostCapture,
    stopHostCapture,
    hostCaptureEnded,
  } = useHostCapture(captureStart);

  /**
   * The call ends at once, before the host's stop answers: its controls and keys do nothing from here on, and
   * no start asked for before it runs. Answers the end's wish.
   */
  const endCall = useCallback(() => {
    const wish = newWish();
    setCapturing(false);
    setIsContinuousMode(false);
    setIsRecordingInContinuousMode(false);
    setRecordingProgress(0);
    return wish;
  }, [newWish, setCapturing, setIsContinuousMode, setIsRecordingInContinuousMode]);

  /**
   * Stops the host's capture once the commands asked for before are through and, when `listen`, starts it again
   * if the call still runs then and nothing newer was asked for. A refusal of the newest wish ends the call, so
   * that nothing claims to listen whatever is cleared afterwards.
   */
  const restartHostCapture = useCallback(
    async (wish: number, listen: boolean) => {
      try {
        await inCaptureOrder(async () => {
          await stopHostCapture();
          if (listen && capturingRef.current && isNewestWish(wish)) await startHostCapture();
        });
      } catch (failure) {
        if (!isNewestWish(wish)) return;
        endCall();
        setError(errorText(failure) || String(failure));
      }
    },
    [capturingRef, endCall, inCaptureOrder, isNewestWish, startHostCapture, stopHostCapture],
  );

  /** The held screenshot, given up to the turn that sends it; nothing when the chat model takes no images. */
  const takeHeldScreenshot = useCallback((): string[] => {
    const screenshot = heldScreenshotRef.current;
    if (screenshot === null) return [];
    setHeldScreenshot(null);
    return appRef.current.supportsImages ? [screenshot] : [];
  }, [heldScreenshotRef, setHeldScreenshot]);

  const runAnswerTurn = useCallback(
    async (
      text: string,
      baseSystemPrompt: string,
      imagesBase64: string[],
      gathered?: TurnContextSections,
    ) => {
      const requestId = createRequestId();
      currentRequest.current = requestId;
      cancelAnswer();
      const cancel = new AbortController();
      answerInFlight.current = cancel;
      const isCurrent = () => currentRequest.current === requestId && !cancel.signal.aborted;

      // Shown before the context is built: that may wait on a summary or a source choice by the model, and
      // the words and the turn's state are already known.
      setIsAIProcessing(true);
      showAnswer("");
      setError("");
      try {
        const { allAiProviders, selectedAIProvider } = appRef.current;
        const provider: ProviderTemplate | undefined = allAiProviders.find(
          (template) => template.id === selectedAIProvider.provider,
        );
        const asked = conversationRef.current;
        const cached = summaryCache.cachedFor(asked.id);
        const context = await buildTurnContext(
          {
            userInput: text,
            conversationMessages: inTimeOrder(asked.messages),
            baseSystemPrompt,
            provider,
            selectedProvider: selectedAIProvider,
            ...cached,
            sessionProductId: null,
          },
          gathered,
        );
        const hosted = isHostedModeEnabled();
        if (!hosted && !selectedAIProvider.provider) {
          if (isCurrent()) setError("No AI provider selected.");
          return;
        }
        if (!hosted && !provider) {
          if (isCurrent()) setError("AI provider config not found.");
          return;
        }

        let answer = "";
        try {
          const pieces = fetchAIResponse({
            provider: hosted ? undefined : provider,
            selectedProvider: selectedAIProvider,
            systemPrompt: context.systemPrompt,
            history: context.history,
            userMessage: text,
            imagesBase64,
            signal: cancel.signal,
          });
          for await (const piece of pieces) {
            if (!isCurrent()) return;
            answer += piece;
            // Only the answer's panel follows the pieces: the call as a whole learns that there is an
            // answer when the turn ends, as it stays open while the turn runs.
            liveAnswer.set(answer);
          }
        } catch (failure) {
          if (isCurrent()) setError(errorText(failure) || "Failed to get AI response");
          return;
        }
        if (!isCurrent() || answer === "") return;

        const stored = storedAnswerText(answer);
        if (context.newSummaryText !== cached.cachedSummary) summaryCache.keep(asked.id, context);

        // The exchange lands in the conversation of this moment, which New may have replaced meanwhile.
        const earlier = conversationRef.current;
        const time = Date.now();
        setConversation(
          withInFront(earlier, [message("user", text, time), message("assistant", stored, time + 1)], time),
        );
        const exchange: ChatHistoryEntry[] = [
          ...inTimeOrder(earlier.messages),
          { role: "user", content: text },
          { role: "assistant", content: stored },
        ];
        extractMemories(exchange, earlier.id || "temp", provider, selectedAIProvider).catch(
          (failure: unknown) => console.error("Memory extraction failed:", failure),
        );
      } catch (failure) {
        if (isCurrent()) setError(errorText(failure) || "Failed to get AI response");
      } finally {
        if (currentRequest.current === requestId) {
          setHasAnswer(liveAnswer.get() !== "");
          setIsAIProcessing(false);
        }
      }
    },
    [cancelAnswer, conversationRef, liveAnswer, setConversation, showAnswer, summaryCache],
  );

  const processWithAI = useCallback(
    (text: string, baseSystemPrompt: string) => runAnswerTurn(text, baseSystemPrompt, takeHeldScreenshot()),
    [runAnswerTurn, takeHeldScreenshot],
  );

  const handleUtterance = useCallback(
    async (payload: unknown) => {
      if (!capturingRef.current) return;
      try {
        if (typeof payload !== "string") throw new Error("The utterance is no Base64 text");
        const audio = blobFromBase64(payload, "audio/wav");

        const { allSttProviders, selectedSttProvider } = appRef.current;
        let provider: ProviderTemplate | undefined;
        if (!isHostedModeEnabled()) {
          if (!selectedSttProvider.provider) {
            setError("No speech provider selected.");
            return;
          }
          provider = allSttProviders.find((template) => template.id === selectedSttProvider.provider);
          if (!provider) {
            setError("Speech provider config not found.");
            return;
          }
        }

        setIsProcessing(true);
        const images = takeHeldScreenshot();
        // What the answer's context needs besides the words is read while they are transcribed.
        const gathered = gatherTurnContextSections(null);
        let transcript: string;
        try {
          transcript = await withTimeout(
            fetchTranscription({ provider, selectedProvider: selectedSttProvider, audio }),
            TRANSCRIPTION_TIMEOUT_MS,
            "Speech transcription timed out (30s)",
          );
        } catch (failure) {
          setError(errorText(failure) || "Failed to transcribe audio");
          setIsPopoverOpen(true);
          return;
        }
        if (transcript.trim() === "") {
          setError("Received empty transcription");
          return;
        }
        setLastTranscription(transcript);
        setError("");
        await runAnswerTurn(transcript, SalesAssistantPrompt, images, gathered);
      } catch (failure) {
        console.error("Failed to process speech:", failure);
        setError("Failed to process speech");
      } finally {
        setIsProcessing(false);
      }
    },
    [capturingRef, runAnswerTurn, setLastTranscription, takeHeldScreenshot],
  );

  const startCapture = useCallback(async () => {
    setError("");
    try {
      if (!(await invoke<boolean>("check_system_audio_access"))) {
        setSetupRequired(true);
        setIsPopoverOpen(true);
        return;
      }
      // Access works now (the permission view starts the call once it is granted), so set-up is over.
      setSetupRequired(false);
      const manual = !vadConfigRef.current.enabled;
      if (!conversationRef.current.id) setConversation(newConversation());
      const wish = newWish();
      setCapturing(true);
      setIsPopoverOpen(true);
      setIsContinuousMode(manual);
      setRecordingProgress(0);
      if (manual) {
        setIsRecordingInContinuousMode(false);
        return;
      }
      await restartHostCapture(wish, true);
    } catch (failure) {
      setError(errorText(failure) || String(failure));
      setIsPopoverOpen(true);
    }
  }, [
    conversationRef,
    newWish,
    restartHostCapture,
    setCapturing,
    setConversation,
    setIsContinuousMode,
    setIsRecordingInContinuousMode,
    vadConfigRef,
  ]);

  const stopCapture = useCallback(async () => {
    cancelAnswer();
    void saveNow();
    const manual = isContinuousModeRef.current;
    const wish = endCall();
    setIsProcessing(false);
    setIsAIProcessing(false);
    setLastTranscription("");
    showAnswer("");
    setError("");
    setIsPopoverOpen(false);
    try {
      await inCaptureOrder(stopHostCapture);
    } catch (failure) {
      if (!isNewestWish(wish)) return;
      // The host may still be capturing: the call goes on, so that it can be paused again.
      setCapturing(true);
      setIsContinuousMode(manual);
      setError(`Failed to stop capture: ${errorText(failure)}`);
    }
  }, [
    cancelAnswer,
    endCall,
    inCaptureOrder,
    isContinuousModeRef,
    isNewestWish,
    saveNow,
    showAnswer,
    setCapturing,
    setIsContinuousMode,
    setLastTranscription,
    stopHostCapture,
  ]);

  const handleSetup = useCallback(async () => {
    try {
      const platform = getPlatform();
      if (platform === "macos" || platform === "windows") await invoke("request_system_audio_access");
      await sleep(ACCESS_GRANT_WAIT_MS);
      if (await invoke<boolean>("check_system_audio_access")) {
        setSetupRequired(false);
        await startCapture();
      } else {
        setSetupRequired(true);
        setError("Permission not granted. Please try the manual steps.");
      }
    } catch (failure) {
      console.error("Failed to request system audio access:", failure);
      setError("Failed to request access. Please try the manual steps below.");
      setSetupRequired(true);
    }
  }, [startCapture]);

  // Read at the press and again when the host is free: a press in the moment of Pause Call comes from a view
  // or key handler drawn before it, and a start waiting behind the pause's stop would record with no call.
  const manualCallRuns = useCallback(
    () => capturingRef.current && isContinuousModeRef.current,
    [capturingRef, isContinuousModeRef],
  );

  const startContinuousRecording = useCallback(async () => {
    if (!manualCallRuns()) return;
    const wish = newWish();
    setRecordingProgress(0);
    setError("");
    try {
      await inCaptureOrder(async () => {
        if (manualCallRuns() && isNewestWish(wish)) await startHostCapture();
      });
    } catch (failure) {
      setError(`Failed to start recording: ${errorText(failure)}`);
    }
  }, [inCaptureOrder, isNewestWish, manualCallRuns, newWish, startHostCapture]);

  const manualStopAndSend = useCallback(async () => {
    if (!isContinuousModeRef.current) {
      console.warn("Not in continuous mode");
      return;
    }
    setIsProcessing(true);
    try {
      await invoke("manual_stop_continuous");
    } catch (failure) {
      setError(`Failed to manually stop: ${errorText(failure)}`);
      setIsProcessing(false);
    }
  }, [isContinuousModeRef]);

  const ignoreContinuousRecording = useCallback(async () => {
    if (!isContinuousModeRef.current || !isRecordingRef.current) return;
    try {
      await inCaptureOrder(stopHostCapture);
      setRecordingProgress(0);
      setIsProcessing(false);
      setIsRecordingInContinuousMode(false);
    } catch (failure) {
      setError(`Failed to ignore recording: ${errorText(failure)}`);
    }
  }, [inCaptureOrder, isContinuousModeRef, isRecordingRef, setIsRecordingInContinuousMode, stopHostCapture]);

  const startNewConversation = useCallback(() => {
    void saveNow();
    summaryCache.clear();
    setConversation(newConversation());
    setLastTranscription("");
    showAnswer("");
    setError("");
    setSetupRequired(false);
    setIsProcessing(false);
    setIsAIProcessing(false);
    // The popover closes, and opens again at once while a call runs.
    setIsPopoverOpen(capturingRef.current);
    setSystemAudioContext({ ...systemAudioContextRef.current, useSystemPrompt: true });
  }, [
    capturingRef,
    saveNow,
    showAnswer,
    setConversation,
    setLastTranscription,
    setSystemAudioContext,
    summaryCache,
    systemAudioContextRef,
  ]);

  const changeSystemAudioContext = useCallback(
    (change: Partial<SystemAudioContext>) => {
      const next = { ...systemAudioContextRef.current, ...change };
      setSystemAudioContext(next);
      storeSystemAudioContext(next);
    },
    [setSystemAudioContext, systemAudioContextRef],
  );
  const setUseSystemPrompt = useCallback(
    (useSystemPrompt: boolean) => changeSystemAudioContext({ useSystemPrompt }),
    [changeSystemAudioContext],
  );
  const setContextContent = useCallback(
    (contextContent: string) => changeSystemAudioContext({ contextContent }),
    [changeSystemAudioContext],
  );

  const changeQuickActions = useCallback(
    (actions: string[]) => {
      setQuickActions(actions);
      storeQuickActions(actions);
    },
    [setQuickActions],
  );
  const addQuickAction = useCallback(
    (text: string) => {
      const actions = quickActionsRef.current;
      if (text.trim() === "" || actions.includes(text)) return;
      changeQuickActions([...actions, text]);
    },
    [changeQuickActions, quickActionsRef],
  );
  const removeQuickAction = useCallback(
    (text: string) => changeQuickActions(quickActionsRef.current.filter((action) => action !== text)),
    [changeQuickActions, quickActionsRef],
  );

  const handleQuickActionClick = useCallback(
    async (text: string) => {
      setError("");
      const transcript = lastTranscriptionRef.current;
      const current = conversationRef.current;
      if (transcript.trim() !== "" && newestUserMessage(current.messages)?.content !== transcript) {
        const time = Date.now();
        setConversation(withInFront(current, [message("user", transcript, time)], time));
      }
      await processWithAI(text, SalesAssistantPrompt);
    },
    [conversationRef, lastTranscriptionRef, processWithAI, setConversation],
  );

  /**
   * The host's capture keeps the mode it was started in, so a switch during a call restarts it: auto-detect
   * listens at once, manual waits for the user's next recording. The capture starts again only if, once the
   * stop is through, the call still runs and nothing newer (a stop, a start, another switch) was asked for.
   */
  const restartCaptureInMode = useCallback(
    async (manual: boolean) => {
      const wish = newWish();
      setIsContinuousMode(manual);
      setIsRecordingInContinuousMode(false);
      setRecordingProgress(0);
      await restartHostCapture(wish, !manual);
    },
    [newWish, restartHostCapture, setIsContinuousMode, setIsRecordingInContinuousMode],
  );

  /** Resolves with the host's refusal of the record, for the settings to show, or "" when it took it. */
  const updateVadConfiguration = useCallback(
    async (config: VadConfig): Promise<string> => {
      const switched = capturingRef.current && config.enabled !== vadConfigRef.current.enabled;
      setVadConfig(config);
      storeVadConfig(config);
      const restart = switched ? restartCaptureInMode(!config.enabled) : null;
      let refusal = "";
      try {
        await invoke("update_vad_config", { config });
      } catch (failure) {
        console.error("Failed to update VAD config:", failure);
        refusal = errorText(failure) || String(failure);
      }
      await restart;
      return refusal;
    },
    [capturingRef, restartCaptureInMode, setVadConfig, vadConfigRef],
  );

  const captureScreenshot = useCallback(async () => {
    try {
      if (isMacOS() && !(await checkScreenRecordingPermission())) {
        // The user presses again once the system has recorded the grant.
        await requestScreenRecordingPermission();
        return;
      }
      setHeldScreenshot(await invoke<string>("capture_to_base64"));
    } catch (failure) {
      console.error("Failed to capture screenshot:", failure);
    }
  }, [setHeldScreenshot]);
  const dropHeldScreenshot = useCallback(() => setHeldScreenshot(null), [setHeldScreenshot]);

  // One utterance listener for the hook's whole life: it reads the call's current state through references,
  // so no utterance arrives between a removed listener and its replacement, and none is heard twice.
  const utteranceHandler = useRef(handleUtterance);
  useEffect(() => {
    utteranceHandler.current = handleUtterance;
  }, [handleUtterance]);

  useEffect(() => {
    let ended = false;
    const unlisteners: UnlistenFn[] = [];
    const keep = (unlisten: UnlistenFn) => (ended ? unlisten() : unlisteners.push(unlisten));

    listen<unknown>("speech-detected", ({ payload }) => void utteranceHandler.current(payload)).then(
      keep,
      (failure: unknown) => {
        console.error("Failed to setup speech listener:", failure);
        setError("Failed to setup speech listener");
      },
    );

    const events: [string, (payload: unknown) => void][] = [
      [
        "continuous-recording-start",
        () => {
          setRecordingProgress(0);
          setIsRecordingInContinuousMode(true);
        },
      ],
      ["recording-progress", (payload) => setRecordingProgress(Number(payload) || 0)],
      [
        "continuous-recording-stopped",
        () => {
          // The host's manual capture ends with its recording.
          hostCaptureEnded();
          setRecordingProgress(0);
          setIsRecordingInContinuousMode(false);
        },
      ],
      [
        "audio-encoding-error",
        (payload) => {
          setError(`Failed to process audio: ${String(payload)}`);
          setIsProcessing(false);
          setIsAIProcessing(false);
          setIsRecordingInContinuousMode(false);
        },
      ],
      ["speech-discarded", (payload) => console.log("Speech discarded:", payload)],
      [
        "capture-stopped",
        () => {
          if (!hostCaptureEnded() || !capturingRef.current) return;
          // The call ends with its capture, so that nothing claims to listen, and the user sees why.
          endCall();
          setError(CAPTURE_LOST_ERROR);
        },
      ],
    ];
    Promise.all(events.map(([event, handle]) => listen<unknown>(event, ({ payload }) => handle(payload))))
      .then((added) => added.forEach(keep))
      .catch((failure: unknown) => console.error("Failed to setup continuous recording listeners:", failure));

    return () => {
      ended = true;
      unlisteners.forEach((unlisten) => unlisten());
    };
  }, [capturingRef, endCall, hostCaptureEnded, setIsRecordingInContinuousMode]);

  // The popover and the overlay's height follow the call. While a call captures, its popover cannot be closed
  // and holds the window high, so the height is asked for once: every request makes the host lay the window
  // out anew, which would hold up the turn's own requests, and an answer changes with each piece it streams.
  const expandedForCall = useRef(false);
  useEffect(() => {
    const open = capturing || setupRequired || isAIProcessing || hasAnswer || error !== "";
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the popover may also be opened and closed by hand
    setIsPopoverOpen(open);
    if (open && capturing && expandedForCall.current) return;
    expandedForCall.current = open && capturing;
    resizeRef.current(open);
  }, [capturing, setupRequired, isAIProcessing, hasAnswer, error]);

  // Keys of the manual recording and of the popover's scroll area; handled keys do not reach the page.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const action = recordingKeyAction(event, {
        isPopoverOpen,
        isContinuousMode,
        isProcessing,
        isAIProcessing,
        isRecordingInContinuousMode,
      });
      const step = isPopoverOpen ? scrollKeyStep(event.key) : 0;
      if (action === null && step === 0) return;
      if (step !== 0) {
        const viewport = scrollAreaRef.current?.querySelector("[data-radix-scroll-area-viewport]");
        if (!viewport) return;
        viewport.scrollBy({ top: step, behavior: "smooth" });
      }
      event.preventDefault();
      event.stopPropagation();
      if (action === "start") void startContinuousRecording();
      else if (action === "stopAndSend") void manualStopAndSend();
      else if (action === "discard") void ignoreContinuousRecording();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [
    isPopoverOpen,
    isContinuousMode,
    isProcessing,
    isAIProcessing,
    isRecordingInContinuousMode,
    startContinuousRecording,
    manualStopAndSend,
    ignoreContinuousRecording,
  ]);

  // The dashboard hands a conversation over through the shared local storage.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      const id = handedOverConversationId(event);
      if (!id) return;
      handedOver(id).then(
        (loaded) => {
          if (!loaded) return;
          summaryCache.clear();
          setConversation(loaded);
          setLastTranscription("");
          showAnswer("");
          setError("");
        },
        (failure: unknown) => console.error("Failed to load the selected conversation:", failure),
      );
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [handedOver, setConversation, setLastTranscription, showAnswer, summaryCache]);

  // The global shortcut toggles the call, judged by the state at the moment it fires.
  useEffect(() => {
    registerSystemAudioCallback(() => (capturingRef.current ? stopCapture() : startCapture()));
    return () => registerSystemAudioCallback(null);
  }, [registerSystemAudioCallback, capturingRef, startCapture, stopCapture]);

  // The overlay goes away: nothing may go on answering behind it (the host's capture ends with it too).
  useEffect(() => () => cancelAnswer(), [cancelAnswer]);

  return {
    capturing,
    listening,
    isProcessing,
    isAIProcessing,
    lastTranscription,
    liveAnswer,
    error,
    saveError,
    setupRequired,
    isPopoverOpen,
    conversation,
    useSystemPrompt: systemAudioContext.useSystemPrompt,
    contextContent: systemAudioContext.contextContent,
    quickActions,
    isManagingQuickActions,
    showQuickActions,
    vadConfig,
    isContinuousMode,
    isRecordingInContinuousMode,
    recordingProgress,
    scrollAreaRef,
    heldScreenshot,
    startCapture,
    stopCapture,
    handleSetup,
    setIsPopoverOpen,
    setConversation,
    processWithAI,
    setUseSystemPrompt,
    setContextContent,
    startNewConversation,
    resizeWindow,
    addQuickAction,
    removeQuickAction,
    setIsManagingQuickActions,
    setShowQuickActions,
    handleQuickActionClick,
    updateVadConfiguration,
    startContinuousRecording,
    manualStopAndSend,
    ignoreContinuousRecording,
    captureScreenshot,
    dropHeldScreenshot,
  };
}

export type SystemAudioAssistant = ReturnType<typeof useSystemAudioAssistant>;
