import { act, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { DEFAULT_VAD_CONFIG } from "@/call/callSettings";
import { MemoryExtractionSystemPrompt } from "@/ai/memory/memoryExtractor";
import { CallOverlayPopover } from "@/call/CallOverlayPopover";
import { useSystemAudioAssistant } from "@/call/useSystemAudioAssistant";
import { AppContext, type AppContextValue } from "@/core/appContext";
import { ShortcutBridge } from "@/core/shortcutBridge";
import { StorageKeys } from "@/core/storageKeys";
import { bytesToBase64 } from "@/platform/base64";
import { appContextValue } from "@test/appContextValue";
import { recordConsole } from "@test/consoleLog";
import type { CommandArgs } from "@test/fakeHost";
import { lockWritesOf } from "@test/databaseWrites";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

// The real Markdown view, counted: the answer's view should render only for the answer's own changes.
const markdownRenders = vi.hoisted(() => ({ count: 0 }));
vi.mock("@/ui/MarkdownMessage", async (original) => {
  const { MarkdownMessage } = await original<typeof import("@/ui/MarkdownMessage")>();
  return {
    MarkdownMessage: (props: Parameters<typeof MarkdownMessage>[0]) => {
      markdownRenders.count += 1;
      return MarkdownMessage(props);
    },
  };
});

const host = fakeHostPerTest("main");
const model = scriptedModelPerTest(host);
recordConsole();
// The views wait on the fake host through the real platform layer, which a busy machine slows down.
configure({ asyncUtilTimeout: 10_000 });

beforeEach(() => {
  vi.spyOn(console, "debug").mockImplementation(() => {});
  localStorage.clear();
  host()
    .answer("check_system_audio_access", true)
    .answer("request_system_audio_access", null)
    .answer("stop_system_audio_capture", () => void host().emit("capture-stopped"))
    .answer("start_system_audio_capture", null)
    .answer("update_vad_config", null)
    .answer("set_window_height", null)
    .answer("capture_to_base64", "iVBORw0KGgo=")
    .answer("transcribe_audio", ({ audioBase64 }: CommandArgs) => ({
      success: true,
      transcription: atob(String(audioBase64)),
      error: null,
    }));
  model.answer(JSON.stringify({ response: "Ask about their timeline." }));
});

/** The overlay bar's part: the real call assistant handed whole to the popover. */
function Overlay() {
  return <CallOverlayPopover {...useSystemAudioAssistant()} />;
}

function renderOverlay(changes: Partial<AppContextValue> = {}) {
  render(
    <AppContext.Provider value={appContextValue(changes)}>
      <Overlay />
    </AppContext.Provider>,
  );
}

async function startCall() {
  fireEvent.click(screen.getByRole("button", { name: "Start Call" }));
  return screen.findByRole("button", { name: "Pause Call" });
}

function popover() {
  return document.getElementById("popover-content");
}

function modeButtons() {
  return [
    screen.getByRole("button", { name: /Auto-detect/ }),
    screen.getByRole("button", { name: /Manual/ }),
  ];
}

/** Holds each transcript back until the returned function is called. */
function holdTranscripts(): () => void {
  let finish = () => {};
  host().answer(
    "transcribe_audio",
    ({ audioBase64 }: CommandArgs) =>
      new Promise((resolve) => {
        finish = () => resolve({ success: true, transcription: atob(String(audioBase64)), error: null });
      }),
  );
  return () => finish();
}

function storeManualMode() {
  localStorage.setItem(StorageKeys.VAD_CONFIG, JSON.stringify({ ...DEFAULT_VAD_CONFIG, enabled: false }));
}

function shortcutNames() {
  return [...document.querySelectorAll("[data-slot=call-help] dt")].map((name) => name.textContent);
}

// Each test runs the real call assistant through the fake host, which a busy machine slows well past the default.
describe("CallOverlayPopover", { timeout: 30_000 }, () => {
  it("stays open through Escape and outside clicks while a call runs, and closes with Pause Call", async () => {
    renderOverlay();
    expect(popover()).toBeNull();
    await startCall();
    expect(popover()).not.toBeNull();
    expect(screen.queryByRole("button", { name: "Close" })).not.toBeInTheDocument();

    fireEvent.keyDown(popover()!, { key: "Escape" });
    fireEvent.pointerDown(document.body);
    expect(popover()).not.toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Pause Call" }));
    await screen.findByRole("button", { name: "Start Call" });
    await waitFor(() => expect(popover()).toBeNull());
  });

  it("goes back to the bar when the call ends while its button's tooltip stays open", async () => {
    await ShortcutBridge.setUpListeners();
    renderOverlay();
    const button = await startCall();
    // The pointer rests on the call button while the shortcut ends the call, so the tooltip stays.
    fireEvent.pointerMove(button);
    await screen.findByRole("tooltip");
    act(() => host().emit("toggle-system-audio"));
    await screen.findByRole("button", { name: "Start Call" });
    await waitFor(() => expect(popover()).toBeNull());
    expect(screen.getByRole("tooltip")).toBeInTheDocument();
    await waitFor(() => expect(host().callsOf("set_window_height").at(-1)?.args).toEqual({ height: 54 }));
  });

  it("in auto-detect mode leaves the recording box empty and lists only the scroll and view keys", async () => {
    renderOverlay();
    await startCall();
    expect(document.querySelector("[data-slot=recording-controls]")).toBeEmptyDOMElement();
    fireEvent.click(screen.getByRole("button", { name: "Help & Keyboard Shortcuts" }));
    expect(screen.getByText("Auto-detect Mode")).toBeInTheDocument();
    expect(shortcutNames()).toEqual(["Scroll down", "Scroll up", "Toggle view"]);
    expect(screen.getByText("Ctrl+K")).toBeInTheDocument();

    fireEvent.click(modeButtons()[1]!);
    await waitFor(() =>
      expect(host().callsOf("update_vad_config").at(-1)?.args).toEqual({
        config: { ...DEFAULT_VAD_CONFIG, enabled: false },
      }),
    );
    expect(await screen.findByRole("button", { name: "Start Recording" })).toBeInTheDocument();
    expect(shortcutNames()).toEqual([
      "Scroll down",
      "Scroll up",
      "Start/Stop",
      "Start record",
      "Discard",
      "Toggle view",
    ]);
  });

  it("in manual mode shows the recording's progress and locks the mode switch while it runs", async () => {
    storeManualMode();
    renderOverlay();
    await startCall();
    expect(modeButtons().map((button) => button.getAttribute("aria-pressed"))).toEqual(["false", "true"]);
    fireEvent.click(screen.getByRole("button", { name: "Start Recording" }));
    await waitFor(() => expect(host().callsOf("start_system_audio_capture")).toHaveLength(1));
    act(() => host().emit("continuous-recording-start"));
    act(() => host().emit("recording-progress", 90));

    const controls = within(document.querySelector("[data-slot=recording-controls]") as HTMLElement);
    expect(controls.getByRole("button", { name: "Discard" })).toBeInTheDocument();
    expect(controls.getByRole("button", { name: "Stop & Send" })).toBeInTheDocument();
    expect(controls.getByText("Recording 90s")).toBeInTheDocument();
    expect(controls.getByText("180s max")).toBeInTheDocument();
    const bar = controls.getByRole("progressbar");
    expect(bar).toHaveAttribute("aria-valuenow", "50");
    expect(bar.firstElementChild).toHaveStyle({ transform: "translateX(-50%)" });
    for (const button of modeButtons()) expect(button).toBeDisabled();

    fireEvent.click(controls.getByRole("button", { name: "Discard" }));
    await waitFor(() =>
      expect(controls.getByRole("button", { name: "Start Recording" })).toBeInTheDocument(),
    );
    for (const button of modeButtons()) expect(button).toBeEnabled();
  });

  it("locks the mode switch while an utterance is transcribed and answered, and Ctrl+K switches the view", async () => {
    const finishTranscript = holdTranscripts();
    renderOverlay();
    await startCall();
    act(() => host().emit("speech-detected", bytesToBase64(new TextEncoder().encode("What does it cost?"))));
    await waitFor(() => expect(modeButtons()[0]).toBeDisabled());
    finishTranscript();
    await screen.findByText("Ask about their timeline.");
    await waitFor(() => expect(modeButtons()[0]).toBeEnabled());

    expect(screen.getByText("Conversation")).toBeInTheDocument();
    const key = new KeyboardEvent("keydown", { key: "k", ctrlKey: true, bubbles: true, cancelable: true });
    const reachedPage = vi.fn();
    document.addEventListener("keydown", reachedPage);
    act(() => void document.body.dispatchEvent(key));
    document.removeEventListener("keydown", reachedPage);
    expect(key.defaultPrevented).toBe(true);
    expect(reachedPage).not.toHaveBeenCalled();
    expect(screen.getByText("AI Response")).toBeInTheDocument();
    expect(screen.getByText("Prospect:")).toBeInTheDocument();
  });

  it("renders the answer's first piece into a view mounted while it was awaited, and keeps that view out of the next utterance's renders", async () => {
    const pieces: ((piece: string) => void)[] = [];
    host().answer("chat_stream_response", ({ requestId, systemPrompt }: CommandArgs) => {
      if (String(systemPrompt).startsWith(MemoryExtractionSystemPrompt)) return "[]";
      return new Promise((resolve) => {
        pieces.push((piece) => {
          host().emit(`chat_stream_chunk:${String(requestId)}`, piece);
          resolve(piece);
        });
      });
    });
    renderOverlay();
    await startCall();
    act(() => host().emit("speech-detected", bytesToBase64(new TextEncoder().encode("What does it cost?"))));
    await screen.findByText("Generating…");
    // The renderer itself loads lazily, in the program well before the call.
    await waitFor(() => expect(popover()!.querySelector('[data-slot="markdown"]')).not.toBeNull());
    const view = popover()!.querySelector('[data-slot="markdown"]');
    expect(view).toBeEmptyDOMElement();

    await waitFor(() => expect(pieces).toHaveLength(1));
    act(() => pieces[0]!('{"response": "Ask about their timeline."}'));
    await screen.findByText("Ask about their timeline.");
    expect(popover()!.querySelector('[data-slot="markdown"]')).toBe(view);
    expect(screen.queryByText("Generating…")).not.toBeInTheDocument();

    const finishTranscript = holdTranscripts();
    await waitFor(() => expect(modeButtons()[0]).toBeEnabled());
    const rendersBefore = markdownRenders.count;
    act(() => host().emit("speech-detected", bytesToBase64(new TextEncoder().encode("Too expensive."))));
    await waitFor(() => expect(modeButtons()[0]).toBeDisabled());
    expect(markdownRenders.count).toBe(rendersBefore);
    finishTranscript();
    await waitFor(() => expect(pieces).toHaveLength(2));
    act(() => pieces[1]!('{"response": "Compare it with the cost of a lost deal."}'));
    await screen.findByText("Compare it with the cost of a lost deal.");
  });

  it("offers no Screenshot where the chat model reads no images", async () => {
    renderOverlay({ supportsImages: false });
    await startCall();
    expect(screen.queryByRole("button", { name: "Screenshot" })).not.toBeInTheDocument();
  });

  it("holds a screenshot as a thumbnail until it is dropped", async () => {
    renderOverlay({ supportsImages: true });
    await startCall();
    fireEvent.click(screen.getByRole("button", { name: "Screenshot" }));
    expect(await screen.findByText("Screenshot attached")).toBeInTheDocument();
    expect(screen.getByText("Will be sent with next transcription")).toBeInTheDocument();
    expect(screen.getByRole("img", { name: "Held screenshot" })).toHaveAttribute(
      "src",
      "data:image/png;base64,iVBORw0KGgo=",
    );
    fireEvent.click(screen.getByRole("button", { name: "Remove screenshot" }));
    expect(screen.queryByText("Screenshot attached")).not.toBeInTheDocument();
  });

  it("shows the set-up view instead of the call controls and starts the call once access is granted", async () => {
    host().answer("check_system_audio_access", false);
    renderOverlay({ supportsImages: true });
    fireEvent.click(screen.getByRole("button", { name: "Start Call" }));
    expect(await screen.findByText("Setup Required")).toBeInTheDocument();
    expect(await screen.findByText("Permission Required")).toBeInTheDocument();
    for (const name of [/Auto-detect/, "Screenshot", "New", "Start Recording"])
      expect(screen.queryByRole("button", { name })).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Close" })).toBeInTheDocument();

    host().answer("check_system_audio_access", true);
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    expect(await screen.findByRole("button", { name: "Pause Call" })).toBeInTheDocument();
    expect(screen.queryByText("Setup Required")).not.toBeInTheDocument();
    expect(host().callsOf("start_system_audio_capture")).toHaveLength(1);
  });

  it("shows an error without recording controls, and closes by its button when no call runs", async () => {
    storeManualMode();
    host().fail("check_system_audio_access", "Connection to PulseAudio failed");
    renderOverlay();
    fireEvent.click(screen.getByRole("button", { name: "Start Call" }));
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("ErrorConnection to PulseAudio failed");
    expect(screen.getByRole("button", { name: "Start Call" })).toHaveAttribute("data-look", "error");
    expect(screen.queryByRole("button", { name: "Start Recording" })).not.toBeInTheDocument();
    const heightsBefore = host().callsOf("set_window_height").length;
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(popover()).toBeNull());
    expect(host().callsOf("set_window_height").length).toBeGreaterThan(heightsBefore);
  });

  it("shows a failed save of the call in its panel, then beside its button once paused, until it is stored", async () => {
    const unlock = lockWritesOf(host());
    renderOverlay();
    await startCall();
    act(() => host().emit("speech-detected", bytesToBase64(new TextEncoder().encode("What does it cost?"))));
    const failure = "The call could not be saved: database is locked";
    expect(await within(await screen.findByRole("dialog")).findByText(failure)).toHaveAttribute(
      "role",
      "alert",
    );
    expect(screen.getByRole("button", { name: "Pause Call" })).toHaveAttribute("data-look", "capturing");
    expect(popover()).toHaveTextContent("Ask about their timeline.");

    fireEvent.click(screen.getByRole("button", { name: "Pause Call" }));
    await waitFor(() => expect(popover()).toBeNull());
    expect(screen.getByRole("alert")).toHaveTextContent(failure);

    unlock();
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });
});
