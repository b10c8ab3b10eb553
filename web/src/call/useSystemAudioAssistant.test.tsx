import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SummarizerPrompt } from "@/ai/context/conversationSummarizer";
import { MemoryExtractionSystemPrompt } from "@/ai/memory/memoryExtractor";
import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { DEFAULT_VAD_CONFIG, type VadConfig } from "@/call/callSettings";
import { statusEntry } from "@/call/callStatus";
import {
  CAPTURE_LOST_ERROR,
  type SystemAudioAssistant,
  useSystemAudioAssistant,
} from "@/call/useSystemAudioAssistant";
import { AppContext, type AppContextValue } from "@/core/appContext";
import { StorageKeys } from "@/core/storageKeys";
import type { Conversation } from "@/data/conversation";
import { createConversation, deleteConversation, getConversation } from "@/data/conversationStore";
import { base64ToBytes, bytesToBase64 } from "@/platform/base64";
import { appContextValue } from "@test/appContextValue";
import { storedMessages } from "@test/conversationFixture";
import { recordConsole } from "@test/consoleLog";
import type { CommandArgs } from "@test/fakeHost";
import { beforeEachWrite, lockWritesOf } from "@test/databaseWrites";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { type ModelRequest, scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("main");
const model = scriptedModelPerTest(host);
const logged = recordConsole();

/** An utterance as the host sends it; the fake speech service hears the bytes as the spoken text. */
function speech(text: string): string {
  return bytesToBase64(new TextEncoder().encode(text));
}

function heard(audioBase64: unknown): string {
  return new TextDecoder().decode(base64ToBytes(String(audioBase64)));
}

/** The model as a sales assistant: every question answered in the sales format, other requests plainly. */
function salesModel({ systemPrompt, userMessage }: ModelRequest): string {
  if (systemPrompt.startsWith(MemoryExtractionSystemPrompt)) return "[]";
  if (systemPrompt.startsWith(SummarizerPrompt)) return `Summary: ${userMessage.split("\n").at(-1) ?? ""}`;
  return JSON.stringify({
    signals: { objection: { detected: true, type: "price" } },
    response: `On ${userMessage}`,
  });
}

beforeEach(() => {
  vi.spyOn(console, "debug").mockImplementation(() => {});
  host()
    .answer("check_system_audio_access", true)
    // Like the host, a stop ends with "capture-stopped" whether or not anything ran.
    .answer("stop_system_audio_capture", () => void host().emit("capture-stopped"))
    .answer("start_system_audio_capture", null)
    .answer("manual_stop_continuous", null)
    .answer("update_vad_config", null)
    .answer("set_window_height", null)
    .answer("transcribe_audio", ({ audioBase64 }: CommandArgs) => ({
      success: true,
      transcription: heard(audioBase64),
      error: null,
    }));
  model.answer(salesModel);
});

function renderAssistant(changes: Partial<AppContextValue> = {}) {
  const value = appContextValue(changes);
  return renderHook(() => useSystemAudioAssistant(), {
    wrapper: ({ children }: { children: ReactNode }) => (
      <AppContext.Provider value={value}>{children}</AppContext.Provider>
    ),
  });
}

type Rendered = { current: SystemAudioAssistant };

async function startCall(result: Rendered) {
  await act(() => result.current.startCapture());
}

function settled(result: Rendered): boolean {
  return !result.current.isProcessing && !result.current.isAIProcessing;
}

/** The other side says something; resolves once its answer turn is over. */
async function say(result: Rendered, text: string) {
  act(() => host().emit("speech-detected", speech(text)));
  await waitFor(() => expect(result.current.lastTranscription).toBe(text));
  await waitFor(() => expect(settled(result)).toBe(true));
}

/** The answer turns' requests, without the background ones (memory extraction, summaries). */
function chatRequests() {
  return host()
    .callsOf("chat_stream_response")
    .filter(({ args }) => !isBackgroundRequest(String(args.systemPrompt)));
}

function isBackgroundRequest(systemPrompt: string): boolean {
  return systemPrompt.startsWith(MemoryExtractionSystemPrompt) || systemPrompt.startsWith(SummarizerPrompt);
}

function historySent(call: { args: CommandArgs }): string[] {
  const history = JSON.parse(typeof call.args.history === "string" ? call.args.history : "[]") as {
    role: string;
    content: { text: string }[];
  }[];
  return history.map(({ role, content }) => `${role}: ${content[0]?.text ?? ""}`);
}

async function stored(id: string): Promise<Conversation | null> {
  let found: Conversation | null = null;
  await waitFor(async () => {
    found = await getConversation(id);
    expect(found).not.toBeNull();
  });
  return found;
}

describe("a call in auto-detect mode", () => {
  it("turns utterances into answered exchanges, newest first in memory and saved in time order", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    expect(
      host()
        .calls.map(({ cmd }) => cmd)
        .filter((cmd) => cmd.includes("capture")),
    ).toEqual(["stop_system_audio_capture", "start_system_audio_capture"]);
    expect(host().callsOf("start_system_audio_capture")[0]?.args).toEqual({
      vadConfig: DEFAULT_VAD_CONFIG,
      deviceId: null,
    });
    expect(result.current).toMatchObject({ capturing: true, isPopoverOpen: true, isContinuousMode: false });

    await say(result, "  What does it cost?  ");
    expect(result.current.liveAnswer.get()).toContain('"response":"On   What does it cost?  "');
    await say(result, "Too expensive.");
    await say(result, "Send me a quote.");

    const { conversation } = result.current;
    expect(conversation.id).toMatch(/^sysaudio_conv_\d+_[0-9a-z]{1,9}$/);
    expect(conversation.title).toBe("What does it cost?");
    expect(conversation.messages.map(({ role, content }) => `${role}: ${content}`)).toEqual([
      "user: Send me a quote.",
      "assistant: On Send me a quote.",
      "user: Too expensive.",
      "assistant: On Too expensive.",
      "user:   What does it cost?  ",
      "assistant: On   What does it cost?  ",
    ]);
    for (const [index, message] of conversation.messages.entries()) {
      const pairTime = conversation.messages[index - (index % 2)]?.timestamp ?? 0;
      expect(message.timestamp).toBe(pairTime + (index % 2));
      expect(message.id).toMatch(new RegExp(`^msg_${message.timestamp}_${message.role}_`));
    }
    expect(conversation.updatedAt).toBe(conversation.messages[0]?.timestamp);

    // The context builder and memory extraction read the earlier messages in time order.
    expect(historySent(chatRequests()[2] as { args: CommandArgs })).toEqual([
      "user:   What does it cost?  ",
      "assistant: On   What does it cost?  ",
      "user: Too expensive.",
      "assistant: On Too expensive.",
    ]);
    const extraction = model.requests.filter(({ systemPrompt }) =>
      systemPrompt.startsWith(MemoryExtractionSystemPrompt),
    );
    expect(extraction.at(-1)?.userMessage).toMatch(
      /User: {3}What does it cost\?[\s\S]*User: Too expensive\.[\s\S]*User: Send me a quote\.\n\nAssistant: On Send me a quote\.$/,
    );

    const saved = await stored(conversation.id);
    await waitFor(async () => expect((await getConversation(conversation.id))?.messages).toHaveLength(6));
    expect(saved?.title).toBe("What does it cost?");
    expect((await getConversation(conversation.id))?.messages.map(({ id }) => id)).toEqual(
      [...conversation.messages]
        .sort((first, second) => first.timestamp - second.timestamp)
        .map(({ id }) => id),
    );
  });

  it("sends the chosen output device, and none for the default one", async () => {
    for (const [chosen, sent] of [
      ["default", null],
      ["", ""],
      ["alsa_output.usb", "alsa_output.usb"],
    ] as const) {
      const { result, unmount } = renderAssistant({
        selectedAudioDevices: { input: { id: "", name: "" }, output: { id: chosen, name: "" } },
      });
      await startCall(result);
      expect(host().callsOf("start_system_audio_capture").at(-1)?.args.deviceId).toBe(sent);
      unmount();
    }
  });

  it("asks for set-up and sends no capture command when system audio cannot be reached", async () => {
    host().answer("check_system_audio_access", false);
    const { result } = renderAssistant();
    await startCall(result);
    expect(result.current).toMatchObject({ setupRequired: true, isPopoverOpen: true, capturing: false });
    expect(host().callsOf("start_system_audio_capture")).toEqual([]);
    expect(host().callsOf("set_window_height").at(-1)?.args).toEqual({ height: 600 });

    // Access granted meanwhile (the permission view then starts the call): set-up is over.
    host().answer("check_system_audio_access", true);
    await startCall(result);
    expect(result.current).toMatchObject({ setupRequired: false, capturing: true });
  });

  it("ignores utterances while no call runs", async () => {
    const { result } = renderAssistant();
    act(() => host().emit("speech-detected", speech("Hello?")));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(host().callsOf("transcribe_audio")).toEqual([]);
    expect(result.current.lastTranscription).toBe("");
  });

  it("hears each utterance exactly once while the call's state changes under it", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    act(() => {
      host().emit("speech-detected", speech("one"));
      host().emit("speech-detected", speech("two"));
    });
    await waitFor(() => expect(settled(result)).toBe(true));
    await say(result, "three");
    expect(
      host()
        .callsOf("transcribe_audio")
        .map(({ args }) => heard(args.audioBase64)),
    ).toEqual(["one", "two", "three"]);
  });

  it("keeps only the exchange of the turn started last when utterances overlap", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    act(() => {
      host().emit("speech-detected", speech("first"));
      host().emit("speech-detected", speech("second"));
    });
    await waitFor(() => expect(result.current.conversation.messages).toHaveLength(2));
    await waitFor(() => expect(settled(result)).toBe(true));
    expect(result.current.conversation.messages.map(({ content }) => content)).toEqual([
      "second",
      "On second",
    ]);
  });

  it("streams an answer piece by piece without rendering the call or asking for its height again", async () => {
    const PIECES = ["On ", "it ", "goes ", "as ", "it ", "streams."];
    // Each piece arrives in a poll of its own, so each one changes what the call shows. The first waits until
    // the call has drawn its turn: on a busy machine that render could otherwise land among the pieces.
    host().answer("chat_stream_response", async ({ requestId, systemPrompt }: CommandArgs) => {
      if (isBackgroundRequest(String(systemPrompt))) return "[]";
      await vi.waitFor(() => expect(result.current.isAIProcessing).toBe(true));
      for (const piece of PIECES) {
        host().emit(`chat_stream_chunk:${String(requestId)}`, piece);
        await new Promise((resolve) => setTimeout(resolve, 60));
      }
      return PIECES.join("");
    });
    const heights = () =>
      host()
        .callsOf("set_window_height")
        .map(({ args }) => args.height);
    let renders = 0;
    const value = appContextValue();
    const { result } = renderHook(
      () => {
        renders += 1;
        return useSystemAudioAssistant();
      },
      {
        wrapper: ({ children }: { children: ReactNode }) => (
          <AppContext.Provider value={value}>{children}</AppContext.Provider>
        ),
      },
    );
    await startCall(result);
    const shown: string[] = [];
    const rendersAt: number[] = [];
    result.current.liveAnswer.subscribe(() => {
      shown.push(result.current.liveAnswer.get());
      rendersAt.push(renders);
    });
    await say(result, "What does it cost?");
    expect(shown).toEqual(PIECES.map((_, index) => PIECES.slice(0, index + 1).join("")));
    // The pieces render their panel alone, not the call.
    expect(rendersAt.at(-1)! - rendersAt[0]!).toBe(0);
    await say(result, "Too expensive.");
    expect(heights()).toEqual([54, 600]);

    await act(() => result.current.stopCapture());
    await startCall(result);
    expect(heights()).toEqual([54, 600, 54, 600]);
  });

  it("shows the words and the running turn while its context still waits on a summary", async () => {
    // Long enough for the context to summarise the older messages before the answer is asked for.
    const earlier = storedMessages(10, "earlier");
    let releaseSummary = () => {};
    const summaryHeld = new Promise<void>((resolve) => (releaseSummary = resolve));
    const isSummary = ({ args }: { args: CommandArgs }) =>
      String(args.systemPrompt).startsWith(SummarizerPrompt);
    host().answer("chat_stream_response", async (args: CommandArgs) => {
      if (isSummary({ args })) await summaryHeld;
      return salesModel({ systemPrompt: String(args.systemPrompt), userMessage: String(args.userMessage) });
    });
    const { result } = renderAssistant();
    await startCall(result);
    act(() => result.current.setConversation({ ...result.current.conversation, messages: earlier }));

    act(() => host().emit("speech-detected", speech("What does it cost?")));
    await waitFor(() => expect(host().callsOf("chat_stream_response").some(isSummary)).toBe(true));
    await waitFor(() =>
      expect(result.current).toMatchObject({ lastTranscription: "What does it cost?", isAIProcessing: true }),
    );
    expect(chatRequests()).toEqual([]);
    releaseSummary();
    await waitFor(() => expect(settled(result)).toBe(true));
    expect(chatRequests()).toHaveLength(1);
  });

  it("cancels the streaming answer when the call stops, storing nothing", async () => {
    let release = () => {};
    host().answer(
      "chat_stream_response",
      ({ requestId }: CommandArgs) =>
        new Promise((resolve) => {
          host().emit(`chat_stream_chunk:${String(requestId)}`, '{"response": "Let me');
          release = () => resolve('{"response": "Let me check"}');
        }),
    );
    const { result } = renderAssistant();
    await startCall(result);
    act(() => host().emit("speech-detected", speech("Any discount?")));
    await waitFor(() => expect(result.current.liveAnswer.get()).toBe('{"response": "Let me'));
    await act(() => result.current.stopCapture());
    release();
    await new Promise((resolve) => setTimeout(resolve, 120));
    expect(result.current).toMatchObject({
      capturing: false,
      isAIProcessing: false,
      lastTranscription: "",
      isPopoverOpen: false,
    });
    expect(result.current.liveAnswer.get()).toBe("");
    expect(result.current.conversation.messages).toEqual([]);
    expect(host().callsOf("set_window_height").at(-1)?.args).toEqual({ height: 54 });
  });

  it.each([
    ["valid JSON without response", '{"signals":{}}', ""],
    ["JSON in a code fence", '```json\n{"response":"Hi"}\n```', '```json\n{"response":"Hi"}\n```'],
    ["plain text", "Just say yes.", "Just say yes."],
    ["JSON that is no object", "null", "null"],
    ["a list", '["a"]', '["a"]'],
  ])("stores %s as %j", async (_kind, answer, kept) => {
    model.answer(({ systemPrompt }) =>
      systemPrompt.startsWith(MemoryExtractionSystemPrompt) ? "[]" : answer,
    );
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "Tell me more.");
    expect(result.current.liveAnswer.get()).toBe(answer);
    expect(result.current.conversation.messages[1]?.content).toBe(kept);
  });

  it("takes the failure of a hosted transcription as a failure, never as the prospect's words", async () => {
    host().fail("transcribe_audio", "Quota used up");
    const { result } = renderAssistant();
    await startCall(result);
    act(() => host().emit("speech-detected", speech("Hello")));
    await waitFor(() => expect(result.current.error).toBe("Talvero STT Error: Quota used up"));
    await waitFor(() => expect(result.current.isProcessing).toBe(false));
    expect(chatRequests()).toEqual([]);
    expect(result.current.conversation.messages).toEqual([]);
    expect(result.current.isPopoverOpen).toBe(true);
  });
});

describe("the 30 s transcription limit", () => {
  afterEach(() => vi.useRealTimers());

  it("gives up on a transcription slower than 30 s and drops its late transcript", async () => {
    let late: (reply: unknown) => void = () => {};
    host().answer("transcribe_audio", () => new Promise((resolve) => (late = resolve)));
    const { result } = renderAssistant();
    await startCall(result);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    act(() => host().emit("speech-detected", speech("Slow")));
    await act(() => vi.advanceTimersByTimeAsync(29_999));
    expect(result.current).toMatchObject({ isProcessing: true, error: "" });
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(result.current).toMatchObject({
      isProcessing: false,
      error: "Speech transcription timed out (30s)",
    });
    vi.useRealTimers();
    late({ success: true, transcription: "Slow", error: null });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(result.current.lastTranscription).toBe("");
    expect(chatRequests()).toEqual([]);
  });
});

const WHISPER: ProviderTemplate = {
  id: "custom-stt-1",
  curl: "curl https://stt.invalid -F file={{AUDIO}}",
  responseContentPath: "text",
  streaming: false,
};

describe("the texts shown to the user", () => {
  const unsetProviders = () => localStorage.removeItem("Talvero_api_enabled");

  it.each([
    ["no speech provider chosen", "No speech provider selected.", {}],
    [
      "a chosen speech provider that is gone",
      "Speech provider config not found.",
      { selectedSttProvider: { provider: "custom-stt-9", variables: {} }, allSttProviders: [WHISPER] },
    ],
  ])("with %s an utterance gives %j and no request", async (_case, message, app) => {
    unsetProviders();
    const { result } = renderAssistant(app);
    await startCall(result);
    act(() => host().emit("speech-detected", speech("Hello")));
    await waitFor(() => expect(result.current.error).toBe(message));
    expect(result.current.isProcessing).toBe(false);
    expect(host().callsOf("transcribe_audio")).toEqual([]);
  });

  it.each([
    ["no chat provider chosen", "No AI provider selected.", {}],
    [
      "a chosen chat provider that is gone",
      "AI provider config not found.",
      { selectedAIProvider: { provider: "gone", variables: {} } },
    ],
  ])("with %s an answer turn gives %j after building its context", async (_case, message, app) => {
    unsetProviders();
    const { result } = renderAssistant(app);
    await act(() => result.current.processWithAI("Hello", "Base"));
    expect(result.current).toMatchObject({ error: message, isAIProcessing: false });
    expect(host().calls.some(({ cmd }) => cmd.startsWith("plugin:sql|"))).toBe(true);
  });

  it.each([
    [
      "a blank transcript",
      "Received empty transcription",
      () => host().answer("transcribe_audio", { success: true, transcription: " ", error: null }),
      speech("x"),
    ],
    [
      "a blank transcript while the context cannot be read",
      "Received empty transcription",
      () => {
        host().answer("transcribe_audio", { success: true, transcription: " ", error: null });
        host().fail("plugin:sql|select", "database is locked");
      },
      speech("x"),
    ],
    ["a payload that is no Base64", "Failed to process speech", () => {}, "%%% not base64"],
    [
      "a turn whose context cannot be built",
      "Failed to get AI response",
      () => host().fail("plugin:sql|select", ""),
      speech("Hello"),
    ],
  ])("%s gives %j", async (_case, message, arrange, payload) => {
    const { result } = renderAssistant();
    await startCall(result);
    arrange();
    act(() => host().emit("speech-detected", payload));
    await waitFor(() => expect(result.current.error).toBe(message));
    await waitFor(() => expect(settled(result)).toBe(true));
    expect(chatRequests()).toEqual([]);
  });

  it("shows the host's refusals of the call's commands", async () => {
    const { result } = renderAssistant();
    await startCall(result);

    host().fail("stop_system_audio_capture", "Failed to acquire task lock: poisoned");
    await act(() => result.current.stopCapture());
    expect(result.current).toMatchObject({
      error: "Failed to stop capture: Failed to acquire task lock: poisoned",
      capturing: true,
    });

    act(() => host().emit("audio-encoding-error", "No audio recorded"));
    expect(result.current.error).toBe("Failed to process audio: No audio recorded");

    localStorage.setItem("vad_config", JSON.stringify({ ...DEFAULT_VAD_CONFIG, enabled: false }));
    const manual = renderAssistant();
    await startCall(manual.result);
    host().fail("start_system_audio_capture", "Capture already running");
    await act(() => manual.result.current.startContinuousRecording());
    expect(manual.result.current.error).toBe("Failed to start recording: Capture already running");
    host().fail("manual_stop_continuous", "boom");
    await act(() => manual.result.current.manualStopAndSend());
    expect(manual.result.current).toMatchObject({
      error: "Failed to manually stop: boom",
      isProcessing: false,
    });
    act(() => host().emit("continuous-recording-start", 180));
    await act(() => manual.result.current.ignoreContinuousRecording());
    expect(manual.result.current.error).toBe(
      "Failed to ignore recording: Failed to acquire task lock: poisoned",
    );
  });

  it("passes on a start the host refuses, which ends the call", async () => {
    const incomplete: Partial<VadConfig> = { ...DEFAULT_VAD_CONFIG };
    delete incomplete.hop_size;
    localStorage.setItem("vad_config", JSON.stringify(incomplete));
    host().fail(
      "start_system_audio_capture",
      "invalid args `vadConfig` for command: missing field `hop_size`",
    );
    const { result } = renderAssistant();
    await startCall(result);
    expect(host().callsOf("start_system_audio_capture")[0]?.args.vadConfig).toEqual(incomplete);
    expect(result.current).toMatchObject({
      error: "invalid args `vadConfig` for command: missing field `hop_size`",
      capturing: false,
      isPopoverOpen: true,
    });
  });

  it("says when access was not granted or could not be asked for", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    try {
      host().answer("check_system_audio_access", false);
      const { result } = renderAssistant();
      const setup = act(() => result.current.handleSetup());
      await act(() => vi.advanceTimersByTimeAsync(3_000));
      await setup;
      expect(result.current).toMatchObject({
        setupRequired: true,
        error: "Permission not granted. Please try the manual steps.",
      });

      host().fail("check_system_audio_access", "gone");
      const failing = act(() => result.current.handleSetup());
      await act(() => vi.advanceTimersByTimeAsync(3_000));
      await failing;
      expect(result.current).toMatchObject({
        setupRequired: true,
        error: "Failed to request access. Please try the manual steps below.",
      });

      host().answer("check_system_audio_access", true);
      const granted = act(() => result.current.handleSetup());
      await act(() => vi.advanceTimersByTimeAsync(3_000));
      await granted;
      expect(result.current).toMatchObject({ setupRequired: false, error: "", capturing: true });
      // Linux has no permission to ask for: access is only checked.
      expect(host().callsOf("request_system_audio_access")).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("manual mode", () => {
  beforeEach(() =>
    localStorage.setItem("vad_config", JSON.stringify({ ...DEFAULT_VAD_CONFIG, enabled: false })),
  );

  const press = (key: string, init: KeyboardEventInit = {}, target: EventTarget = window) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
    act(() => void target.dispatchEvent(event));
    return event;
  };

  it("records on Enter or Space and sends or discards with Enter or Escape", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    expect(result.current).toMatchObject({ isContinuousMode: true, isRecordingInContinuousMode: false });
    expect(host().callsOf("start_system_audio_capture")).toEqual([]);

    expect(press("Escape").defaultPrevented).toBe(false);
    expect(press("Enter").defaultPrevented).toBe(true);
    await waitFor(() => expect(host().callsOf("start_system_audio_capture")).toHaveLength(1));
    act(() => host().emit("continuous-recording-start", 180));
    act(() => host().emit("recording-progress", 90));
    expect(result.current).toMatchObject({ isRecordingInContinuousMode: true, recordingProgress: 90 });

    expect(press(" ").defaultPrevented).toBe(false);
    press("Enter");
    await waitFor(() => expect(host().callsOf("manual_stop_continuous")).toHaveLength(1));
    expect(result.current.isProcessing).toBe(true);
    act(() => {
      host().emit("speech-detected", speech("Recorded question"));
      host().emit("continuous-recording-stopped");
    });
    await waitFor(() => expect(result.current.conversation.messages).toHaveLength(2));
    await waitFor(() => expect(settled(result)).toBe(true));
    expect(result.current).toMatchObject({ isRecordingInContinuousMode: false, recordingProgress: 0 });

    const input = document.body.appendChild(document.createElement("input"));
    expect(press(" ", {}, input).defaultPrevented).toBe(false);
    expect(press(" ").defaultPrevented).toBe(true);
    await waitFor(() => expect(host().callsOf("start_system_audio_capture")).toHaveLength(2));
    act(() => host().emit("continuous-recording-start", 180));
    const stops = host().callsOf("stop_system_audio_capture").length;
    press("Escape");
    await waitFor(() => expect(host().callsOf("stop_system_audio_capture")).toHaveLength(stops + 1));
    await waitFor(() => expect(result.current.isRecordingInContinuousMode).toBe(false));
    // A discarded recording's "capture-stopped" is the call's own doing.
    expect(result.current.error).toBe("");
    input.remove();
  });

  it("leaves keys alone while the popover is closed", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    act(() => result.current.setIsPopoverOpen(false));
    expect(press("Enter").defaultPrevented).toBe(false);
    expect(press("ArrowDown").defaultPrevented).toBe(false);
    expect(host().callsOf("start_system_audio_capture")).toEqual([]);
  });

  it("warns instead of stopping outside manual mode", async () => {
    localStorage.removeItem("vad_config");
    const { result } = renderAssistant();
    await startCall(result);
    await act(() => result.current.manualStopAndSend());
    expect(logged("warn")).toContain("Not in continuous mode");
    expect(host().callsOf("manual_stop_continuous")).toEqual([]);
  });
});

describe("a switch of mode during a call", () => {
  /** The host's one capture slot: a start while a capture runs is refused, as the host refuses it. */
  function oneCaptureAtATime() {
    const slot = { running: false };
    host()
      .answer("start_system_audio_capture", () => {
        if (slot.running) throw new Error("Capture already running");
        slot.running = true;
      })
      .answer("stop_system_audio_capture", () => {
        slot.running = false;
        host().emit("capture-stopped");
      });
    return slot;
  }

  it.each([
    ["auto-detect to manual", true],
    ["manual to auto-detect", false],
  ])(
    "from %s restarts the capture in the new mode, and the next turn is answered",
    async (_case, fromAuto) => {
      localStorage.setItem("vad_config", JSON.stringify({ ...DEFAULT_VAD_CONFIG, enabled: fromAuto }));
      const slot = oneCaptureAtATime();
      const { result } = renderAssistant();
      await startCall(result);
      expect(slot.running).toBe(fromAuto);

      const switched = { ...DEFAULT_VAD_CONFIG, enabled: !fromAuto };
      // In manual mode the user may press for a recording before the switch is through.
      await act(async () => {
        const switching = result.current.updateVadConfiguration(switched);
        if (fromAuto) await result.current.startContinuousRecording();
        await switching;
      });
      expect(host().callsOf("update_vad_config").at(-1)?.args).toEqual({ config: switched });
      expect(JSON.parse(localStorage.getItem("vad_config") ?? "null")).toEqual(switched);
      expect(result.current).toMatchObject({
        isContinuousMode: fromAuto,
        isRecordingInContinuousMode: false,
      });
      expect(slot.running).toBe(true);
      expect(host().callsOf("start_system_audio_capture").at(-1)?.args.vadConfig).toEqual(switched);
      expect(result.current.error).toBe("");

      await say(result, "What does it cost?");
      expect(result.current).toMatchObject({ error: "", capturing: true });
      expect(result.current.liveAnswer.get()).toContain('"response":"On What does it cost?"');
    },
  );
});

const AUTO = { ...DEFAULT_VAD_CONFIG, enabled: true };
const MANUAL = { ...DEFAULT_VAD_CONFIG, enabled: false };

describe("the call's capture commands while the host's stop takes half a second", () => {
  /**
   * The host's one capture slot as the host keeps it: a stop frees it at once, then reports "capture-stopped"
   * and answers half a second later; a start while a capture runs is refused.
   */
  function slowlyStoppingHost() {
    const slot = { running: false, commands: [] as string[] };
    host()
      .answer("start_system_audio_capture", ({ vadConfig }: CommandArgs) => {
        if (slot.running) throw new Error("Capture already running");
        slot.running = true;
        slot.commands.push((vadConfig as VadConfig).enabled ? "start auto-detect" : "start manual");
      })
      .answer("stop_system_audio_capture", async () => {
        slot.running = false;
        slot.commands.push("stop");
        await new Promise((resolve) => setTimeout(resolve, 500));
        host().emit("capture-stopped");
      });
    return slot;
  }

  /** A key pressed in the window in the same moment as the commands beside it. */
  const keyDown = (key: string) =>
    Promise.resolve(
      window.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true })),
    );

  /** Pause Call in a waiting manual call, and a press for a recording in the same moment. */
  const pauseThen = (press: string, pressed: (call: SystemAudioAssistant) => Promise<unknown>) => ({
    name: `Pause Call in manual mode, then ${press} at once, records nothing`,
    mode: MANUAL,
    act: (call: SystemAudioAssistant) => [call.stopCapture(), pressed(call)],
    commands: ["stop"],
    running: false,
    state: { capturing: false, isContinuousMode: false, isRecordingInContinuousMode: false, error: "" },
  });

  it.each<{
    name: string;
    mode: VadConfig;
    arrange?: (call: SystemAudioAssistant) => Promise<void>;
    act: (call: SystemAudioAssistant) => Promise<unknown>[];
    commands: string[];
    running: boolean;
    state: Partial<SystemAudioAssistant>;
  }>([
    {
      name: "a switch to auto-detect, then Pause Call at once, ends the capture",
      mode: MANUAL,
      act: (call) => [call.updateVadConfiguration(AUTO), call.stopCapture()],
      commands: ["stop", "stop"],
      running: false,
      state: { capturing: false, error: "" },
    },
    {
      name: "manual, auto-detect and manual again starts no recording",
      mode: MANUAL,
      act: (call) => [call.updateVadConfiguration(AUTO), call.updateVadConfiguration(MANUAL)],
      commands: ["stop", "stop"],
      running: false,
      state: { capturing: true, isContinuousMode: true, error: "" },
    },
    {
      name: "auto-detect, manual and auto-detect again listens once, in auto-detect",
      mode: AUTO,
      act: (call) => [call.updateVadConfiguration(MANUAL), call.updateVadConfiguration(AUTO)],
      commands: ["stop", "stop", "start auto-detect"],
      running: true,
      state: { capturing: true, isContinuousMode: false, error: "" },
    },
    {
      name: "a discarded recording's late stop leaves the recording started after it alone",
      mode: MANUAL,
      arrange: async (call) => {
        await call.startContinuousRecording();
        act(() => host().emit("continuous-recording-start", 180));
      },
      act: (call) => [call.ignoreContinuousRecording(), call.startContinuousRecording()],
      commands: ["stop", "start manual"],
      running: true,
      state: { capturing: true, error: "" },
    },
    pauseThen("Space", () => keyDown(" ")),
    pauseThen("Enter", () => keyDown("Enter")),
    pauseThen("Start Recording", (call) => call.startContinuousRecording()),
    {
      name: "Pause Call, then a new manual call's recording at once, records once the stop is through",
      mode: MANUAL,
      act: (call) => [call.stopCapture(), call.startCapture().then(() => call.startContinuousRecording())],
      commands: ["stop", "start manual"],
      running: true,
      state: { capturing: true, isContinuousMode: true, error: "" },
    },
  ])("$name", async ({ mode, arrange, act: press, commands, running, state }) => {
    localStorage.setItem("vad_config", JSON.stringify(mode));
    const slot = slowlyStoppingHost();
    const { result } = renderAssistant();
    await startCall(result);
    if (arrange) await arrange(result.current);
    slot.commands.length = 0;

    await act(() => Promise.all(press(result.current)));
    // The stops' reports have all come in by now.
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    expect(slot.commands).toEqual(commands);
    expect(slot.running).toBe(running);
    expect(result.current).toMatchObject(state);

    // A capture that does end under the call is still reported.
    if (running) {
      act(() => host().emit("capture-stopped"));
      expect(result.current.error).toBe(CAPTURE_LOST_ERROR);
    }
  });
});

describe("the status line's Listening...", () => {
  const startRecording = async (result: Rendered) => {
    await act(() => result.current.startContinuousRecording());
    act(() => host().emit("continuous-recording-start", 180));
  };
  const startNew = (result: Rendered) => act(() => result.current.startNewConversation());

  it.each<{
    name: string;
    mode: VadConfig;
    steps: (result: Rendered) => Promise<void>;
    status: string | null;
    capturing: boolean;
  }>([
    {
      name: "an auto-detect call, then New",
      mode: AUTO,
      steps: async (result) => {
        await startCall(result);
        startNew(result);
      },
      status: "Listening...",
      capturing: true,
    },
    {
      name: "an auto-detect start the host refuses, then New",
      mode: AUTO,
      steps: async (result) => {
        host().fail("start_system_audio_capture", "No such device");
        await startCall(result);
        startNew(result);
      },
      status: null,
      capturing: false,
    },
    {
      name: "a switch to auto-detect whose start the host refuses, then New",
      mode: MANUAL,
      steps: async (result) => {
        await startCall(result);
        host().fail("start_system_audio_capture", "No such device");
        await act(() => result.current.updateVadConfiguration(AUTO));
        expect(result.current.error).toBe("No such device");
        startNew(result);
      },
      status: null,
      capturing: false,
    },
    {
      name: "a capture that ended, then New",
      mode: AUTO,
      steps: async (result) => {
        await startCall(result);
        act(() => host().emit("capture-stopped"));
        expect(result.current).toMatchObject({ error: CAPTURE_LOST_ERROR, isPopoverOpen: true });
        startNew(result);
      },
      status: null,
      capturing: false,
    },
    {
      name: "a capture that ended, then a quick action",
      mode: AUTO,
      steps: async (result) => {
        await startCall(result);
        act(() => host().emit("capture-stopped"));
        await act(() => result.current.handleQuickActionClick("Ask for the budget"));
        expect(result.current.liveAnswer.get()).toContain("On Ask for the budget");
      },
      status: null,
      capturing: false,
    },
    {
      name: "a manual recording",
      mode: MANUAL,
      steps: async (result) => {
        await startCall(result);
        await startRecording(result);
      },
      status: "Listening...",
      capturing: true,
    },
    {
      name: "a manual recording sent, then New",
      mode: MANUAL,
      steps: async (result) => {
        await startCall(result);
        await startRecording(result);
        act(() => host().emit("continuous-recording-stopped"));
        startNew(result);
      },
      status: null,
      capturing: true,
    },
    {
      name: "a manual recording the host refuses, then New",
      mode: MANUAL,
      steps: async (result) => {
        await startCall(result);
        host().fail("start_system_audio_capture", "No such device");
        await act(() => result.current.startContinuousRecording());
        expect(result.current.error).toBe("Failed to start recording: No such device");
        startNew(result);
      },
      status: null,
      capturing: true,
    },
  ])("after $name: $status", async ({ mode, steps, status, capturing }) => {
    localStorage.setItem("vad_config", JSON.stringify(mode));
    const { result } = renderAssistant();
    await steps(result);
    expect(statusEntry(result.current)?.text ?? null).toBe(status);
    expect(result.current.capturing).toBe(capturing);
  });
});

describe("the scroll keys", () => {
  it("scroll the popover's viewport while it is open", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    const area = document.createElement("div");
    const viewport = area.appendChild(document.createElement("div"));
    viewport.setAttribute("data-radix-scroll-area-viewport", "");
    const scrollBy = vi.fn();
    viewport.scrollBy = scrollBy as typeof viewport.scrollBy;
    result.current.scrollAreaRef.current = area;
    for (const key of ["ArrowDown", "ArrowUp"]) {
      act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true })));
    }
    expect(scrollBy.mock.calls).toEqual([
      [{ top: 100, behavior: "smooth" }],
      [{ top: -100, behavior: "smooth" }],
    ]);
  });
});

describe("quick actions", () => {
  it("adds the last transcript once, comparing with the newest user message", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "Who else do you work with?");
    await act(() => result.current.handleQuickActionClick("Recap"));
    expect(result.current.conversation.messages.map(({ content }) => content)).toEqual([
      "Recap",
      "On Recap",
      "Who else do you work with?",
      "On Who else do you work with?",
    ]);

    // A transcript that no exchange holds yet is put in front before the quick action's own turn.
    act(() => result.current.startNewConversation());
    await say(result, "Is there a trial?");
    act(() => result.current.setConversation({ ...result.current.conversation, messages: [] }));
    await act(() => result.current.handleQuickActionClick("Fact-check"));
    expect(result.current.conversation.messages.map(({ content }) => content)).toEqual([
      "Fact-check",
      "On Fact-check",
      "Is there a trial?",
    ]);
  });

  it("keeps the list stored, without blanks or repeats", () => {
    localStorage.setItem("system_audio_quick_actions", "not json");
    const { result } = renderAssistant();
    expect(result.current.quickActions).toEqual([
      "What should I say?",
      "Follow-up questions",
      "Fact-check",
      "Recap",
    ]);
    expect(logged("error")).toContain("Failed to load quick actions:");
    act(() => result.current.addQuickAction("  "));
    act(() => result.current.addQuickAction("Recap"));
    act(() => result.current.addQuickAction("Pricing"));
    act(() => result.current.removeQuickAction("Fact-check"));
    expect(JSON.parse(localStorage.getItem("system_audio_quick_actions") ?? "[]")).toEqual([
      "What should I say?",
      "Follow-up questions",
      "Recap",
      "Pricing",
    ]);
  });
});

describe("stored call settings", () => {
  it("reads the context with defaults for missing members and stores it whole", () => {
    localStorage.setItem("system_audio_context", JSON.stringify({ contextContent: "Renewal call" }));
    const { result } = renderAssistant();
    expect(result.current).toMatchObject({ useSystemPrompt: true, contextContent: "Renewal call" });
    act(() => result.current.setUseSystemPrompt(false));
    expect(JSON.parse(localStorage.getItem("system_audio_context") ?? "null")).toEqual({
      useSystemPrompt: false,
      contextContent: "Renewal call",
    });
  });

  it.each([
    ["not JSON", "{"],
    ["JSON that is no record", "null"],
  ])("keeps the default VAD settings for a stored value that is %s", (_case, text) => {
    localStorage.setItem("vad_config", text);
    const { result } = renderAssistant();
    expect(result.current.vadConfig).toEqual(DEFAULT_VAD_CONFIG);
    expect(logged("error")).toContain("Failed to load VAD config:");
  });
});

describe("the conversation", () => {
  it("is saved after an exchange, and not while the call's conversation is still empty", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    const { id } = result.current.conversation;
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect(await getConversation(id)).toBeNull();
    await say(result, "Hello there.");
    const saved = await stored(id);
    expect(saved?.messages.map(({ content }) => content)).toEqual(["Hello there.", "On Hello there."]);
  });

  it("writes a save that came due while the previous one ran, once that one ends", async () => {
    const handle = host().sql.handle.bind(host().sql);
    let open = () => {};
    const gate = new Promise<void>((resolve) => (open = resolve));
    let held = 0;
    host().sql.handle = (command, args) => {
      if (command !== "batch") return handle(command, args);
      held++;
      return gate.then(() => handle(command, args));
    };
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "First question.");
    await waitFor(() => expect(held).toBe(1));
    await say(result, "Second question.");
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect(held).toBe(1);
    open();
    const { id } = result.current.conversation;
    await waitFor(async () => expect((await getConversation(id))?.messages).toHaveLength(4));
  });

  it("loads a conversation handed over by the dashboard, in the store's order, with its own summary", async () => {
    const handedOver: Conversation = {
      id: "conv_1_handed",
      title: "Earlier call",
      createdAt: 1,
      updatedAt: 20,
      messages: storedMessages(10, "handed"),
    };
    await createConversation(handedOver);

    const { result } = renderAssistant();
    await startCall(result);
    for (const question of ["q1", "q2", "q3", "q4", "q5", "q6"]) {
      await act(() => result.current.processWithAI(question, "Base"));
    }
    const ownSummary = chatRequests().at(-1)?.args.history as string;
    expect(ownSummary).toContain("Summary: ");

    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", { key: StorageKeys.CONVERSATION_SELECTED, newValue: "{" }),
      );
      window.dispatchEvent(
        new StorageEvent("storage", {
          key: StorageKeys.CONVERSATION_SELECTED,
          newValue: JSON.stringify({ id: handedOver.id, timestamp: 5 }),
        }),
      );
    });
    expect(logged("error")).toContain("Failed to parse conversation selection:");
    await waitFor(() => expect(result.current.conversation.id).toBe(handedOver.id));
    expect(result.current.conversation.messages.map(({ content }) => content)).toEqual(
      handedOver.messages.map(({ content }) => content),
    );
    expect(result.current).toMatchObject({ lastTranscription: "", error: "" });
    expect(result.current.liveAnswer.get()).toBe("");

    await act(() => result.current.processWithAI("After the hand-off", "Base"));
    const history = historySent(chatRequests().at(-1) as { args: CommandArgs });
    expect(history[0]).toBe("system: ## Earlier Conversation Summary\nSummary: Assistant: handed 4");
    expect(history.slice(1)).toEqual([
      "user: handed 5",
      "assistant: handed 6",
      "user: handed 7",
      "assistant: handed 8",
      "user: handed 9",
      "assistant: handed 10",
    ]);
    expect(result.current.conversation.messages[0]?.content).toBe("After the hand-off");
  });

  it("starts a new conversation, keeping the call", async () => {
    localStorage.setItem(
      "system_audio_context",
      JSON.stringify({ useSystemPrompt: false, contextContent: "" }),
    );
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "Hello.");
    const first = result.current.conversation.id;
    act(() => result.current.startNewConversation());
    expect(result.current.conversation).toMatchObject({
      title: "",
      messages: [],
      createdAt: 0,
      updatedAt: 0,
    });
    expect(result.current.conversation.id).not.toBe(first);
    expect(result.current).toMatchObject({
      capturing: true,
      isPopoverOpen: true,
      lastTranscription: "",
      useSystemPrompt: true,
    });
    expect(JSON.parse(localStorage.getItem("system_audio_context") ?? "null")).toMatchObject({
      useSystemPrompt: false,
    });
  });
});

describe("the call's last exchange", () => {
  const handOver = (id: string) =>
    window.dispatchEvent(
      new StorageEvent("storage", {
        key: StorageKeys.CONVERSATION_SELECTED,
        newValue: JSON.stringify({ id, timestamp: 5 }),
      }),
    );

  // Each within the half second in which the exchange waits for its save.
  it.each<[string, (call: SystemAudioAssistant, end: () => void) => void]>([
    ["New", (call) => call.startNewConversation()],
    ["a hand-off", () => handOver("conv_1_handed")],
    ["the overlay going away", (_call, end) => end()],
    ["the page being hidden", () => window.dispatchEvent(new Event("pagehide"))],
    ["the program quitting", () => host().emit("exit-requested")],
  ])("is stored on %s", async (_case, moveOn) => {
    await createConversation({
      id: "conv_1_handed",
      title: "Earlier",
      createdAt: 1,
      updatedAt: 2,
      messages: [],
    });
    const { result, unmount } = renderAssistant();
    await startCall(result);
    await say(result, "Hello.");
    const { id } = result.current.conversation;
    act(() => moveOn(result.current, unmount));
    const saved = await stored(id);
    expect(saved?.messages.map(({ content }) => content)).toEqual(["Hello.", "On Hello."]);
  });

  const quitReleases = () =>
    host()
      .calls.map(({ cmd, args }, index) =>
        cmd === "plugin:event|unlisten" && args.event === "exit-requested" ? index : -1,
      )
      .filter((index) => index >= 0);

  it("holds the program's quit until it is stored, also when the quit comes with the exchange", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "Hello.");
    const call = result.current.conversation;
    const landed = { ...call, updatedAt: 9, messages: storedMessages(2, "landed") };
    act(() => {
      result.current.setConversation(landed);
      host().emit("exit-requested");
    });
    await waitFor(() => expect(quitReleases()).toHaveLength(1));
    const writes = host()
      .calls.map(({ cmd }, index) => (cmd === "plugin:sql|batch" ? index : -1))
      .filter((index) => index >= 0 && index < quitReleases()[0]!);
    expect(writes.length).toBeGreaterThan(0);
    expect((await getConversation(call.id))?.messages.map(({ content }) => content)).toEqual(
      expect.arrayContaining(["landed 1", "landed 2"]),
    );
  });

  it("holds no quit once its page goes away, as a reload leaves no listener behind", async () => {
    const { unmount } = renderAssistant();
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    act(() => void window.dispatchEvent(new Event("pagehide")));
    await waitFor(() => expect(quitReleases()).toHaveLength(1));
    unmount();
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(quitReleases()).toHaveLength(1);
  });

  const contents = (conversation: Conversation | null | undefined) =>
    conversation?.messages.map(({ content }) => content);
  const failure = "The call could not be saved: database is locked";

  it.each<[string, (call: SystemAudioAssistant, otherId: string) => void]>([
    ["Pause", (call) => void call.stopCapture()],
    ["New", (call) => call.startNewConversation()],
    ["a hand-off", (_call, otherId) => handOver(otherId)],
    ["the program quitting", () => host().emit("exit-requested")],
  ])(
    "keeps a failed save, shown past another conversation's save, and stores it on %s once the database is back",
    async (_case, tryAgain) => {
      const { result } = renderAssistant();
      await startCall(result);
      const { id } = result.current.conversation;
      const unlock = lockWritesOf(host(), id);
      await say(result, "First question.");
      await waitFor(() => expect(result.current.saveError).toBe(failure));
      expect(result.current.error).toBe("");

      act(() => result.current.startNewConversation());
      await say(result, "Second question.");
      const other = result.current.conversation.id;
      expect(contents(await stored(other))).toEqual(["Second question.", "On Second question."]);
      expect(result.current.saveError).toBe(failure);

      unlock();
      act(() => tryAgain(result.current, other));
      await waitFor(async () =>
        expect(contents(await getConversation(id))).toEqual(["First question.", "On First question."]),
      );
      await waitFor(() => expect(result.current.saveError).toBe(""));
    },
  );

  it.each([
    { handedOver: "within the half second before its save", failing: false },
    { handedOver: "after its save failed", failing: true },
  ])(
    "keeps the newest exchange when the call's own conversation is handed over $handedOver",
    async ({ failing }) => {
      const { result } = renderAssistant();
      await startCall(result);
      await say(result, "First question.");
      const { id } = result.current.conversation;
      await stored(id);
      const unlock = failing ? lockWritesOf(host(), id) : () => {};
      await say(result, "Second question.");
      if (failing) await waitFor(() => expect(result.current.saveError).toBe(failure));
      act(() => {
        handOver(id);
      });
      await waitFor(() => expect(result.current.lastTranscription).toBe(""));
      expect(result.current.conversation.id).toBe(id);
      // In the store's order once stored, else newest first as the call keeps it.
      expect(contents(result.current.conversation)?.toSorted()).toEqual([
        "First question.",
        "On First question.",
        "On Second question.",
        "Second question.",
      ]);

      unlock();
      await act(() => result.current.stopCapture());
      await waitFor(async () =>
        expect(contents(await getConversation(id))).toEqual([
          "First question.",
          "On First question.",
          "Second question.",
          "On Second question.",
        ]),
      );
      expect(result.current.saveError).toBe("");
    },
  );

  it("lets a conversation deleted elsewhere go: the next exchange starts a new one", async () => {
    const { result } = renderAssistant();
    await startCall(result);
    await say(result, "First question.");
    const deleted = result.current.conversation.id;
    await stored(deleted);
    act(() => host().emit("conversationDeleted", "conv_1_other"));
    expect(result.current.conversation.id).toBe(deleted);

    // Deleted while the next exchange waits for its save.
    await say(result, "Second question.");
    await deleteConversation(deleted);
    act(() => host().emit("conversationDeleted", deleted));
    expect(result.current.conversation).toMatchObject({ messages: [], title: "" });
    expect(result.current.conversation.id).not.toBe(deleted);
    expect(result.current.capturing).toBe(true);

    await say(result, "Third question.");
    const next = await stored(result.current.conversation.id);
    expect(next?.messages.map(({ content }) => content)).toEqual(["Third question.", "On Third question."]);
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect(await getConversation(deleted)).toBeNull();
  });
  it.each([
    ["before its save, its deletion not heard yet", (remove: () => void) => remove()],
    ["as its save's write comes", (remove: () => void) => beforeEachWrite(host(), remove)],
  ])(
    "lets go a conversation deleted elsewhere %s, storing and saying nothing",
    async (_case, deleteElsewhere) => {
      const { result } = renderAssistant();
      await startCall(result);
      await say(result, "First question.");
      const deleted = result.current.conversation.id;
      await stored(deleted);
      deleteElsewhere(() =>
        host().sql.database.prepare("DELETE FROM conversations WHERE id = ?").run(deleted),
      );
      await say(result, "Second question.");
      await waitFor(() => expect(result.current.conversation.id).not.toBe(deleted));
      expect(result.current.conversation.messages).toEqual([]);
      expect(await getConversation(deleted)).toBeNull();
      expect(result.current).toMatchObject({ saveError: "", error: "", capturing: true });
    },
  );
});

describe("the call's screenshot", () => {
  it("goes with the next answer turn when the chat model takes images, then is dropped", async () => {
    host().answer("capture_to_base64", "iVBORw0KGgo=");
    const { result } = renderAssistant({ supportsImages: true });
    await startCall(result);
    await act(() => result.current.captureScreenshot());
    expect(result.current.heldScreenshot).toBe("iVBORw0KGgo=");
    await say(result, "Look at this.");
    expect(chatRequests()[0]?.args.imageBase64).toBe("iVBORw0KGgo=");
    expect(result.current.heldScreenshot).toBeNull();
    await say(result, "And now?");
    expect(chatRequests()[1]?.args.imageBase64).toBeUndefined();
  });

  it("is only logged when it cannot be taken", async () => {
    host().fail("capture_to_base64", "No monitor");
    const { result } = renderAssistant({ supportsImages: true });
    await act(() => result.current.captureScreenshot());
    expect(result.current.heldScreenshot).toBeNull();
    expect(logged("error")).toContain("Failed to capture screenshot:");
  });
});

describe("the shortcut and the end of the hook", () => {
  it("toggles the call by the state at the moment it fires, and stops everything at the end", async () => {
    const { result, unmount } = renderAssistant();
    act(() => host().emit("toggle-system-audio"));
    await waitFor(() => expect(result.current.capturing).toBe(true));
    act(() => host().emit("toggle-system-audio"));
    await waitFor(() => expect(result.current.capturing).toBe(false));
    const stops = host().callsOf("stop_system_audio_capture").length;
    unmount();
    await waitFor(() => expect(host().callsOf("stop_system_audio_capture")).toHaveLength(stops + 1));
    act(() => host().emit("toggle-system-audio"));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(host().callsOf("check_system_audio_access")).toHaveLength(1);
  });
});
