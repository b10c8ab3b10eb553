import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { MAX_RECORDING_MS, VoiceRecorder } from "@/dashboard/VoiceRecorder";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { fakeHostMicrophone } from "@test/fakeHostMicrophone";

const host = fakeHostPerTest("dashboard");
const logged = recordConsole();

let microphone: ReturnType<typeof fakeHostMicrophone>;

beforeEach(() => {
  answerAppStart(host());
  // The hosted road: no speech provider needs choosing.
  localStorage.setItem("Talvero_api_enabled", "true");
  microphone = fakeHostMicrophone(host());
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

function openRecorder(strict = false) {
  const onTranscriptionComplete = vi.fn();
  const onCancel = vi.fn();
  const recorder = (
    <AppProvider>
      <VoiceRecorder onTranscriptionComplete={onTranscriptionComplete} onCancel={onCancel} />
    </AppProvider>
  );
  const view = render(strict ? <StrictMode>{recorder}</StrictMode> : recorder);
  return { onTranscriptionComplete, onCancel, view };
}

async function renderRecorder() {
  const { onTranscriptionComplete, onCancel, view } = openRecorder();
  await waitFor(() => expect(screen.queryByText("Initializing...")).not.toBeInTheDocument());
  expect(microphone.isRecording()).toBe(true);
  return { onTranscriptionComplete, onCancel, view };
}

const microphoneReleased = () => !microphone.isRecording();
// Vitest's own wait, which moves the faked clock along, with Testing Library's bound.
const hostWait = { timeout: 5_000 };

// The first render loads the app context and the visualizer, which takes a while on a busy machine.
describe("VoiceRecorder", { timeout: 15_000 }, () => {
  it("sends the whole recording for transcription and hands over the text, once however often it is sent", async () => {
    host().answer("transcribe_audio", {
      success: true,
      transcription: "Book a demo for Friday",
      error: null,
    });
    const { onTranscriptionComplete, onCancel } = await renderRecorder();
    microphone.hear("speech");

    fireEvent.click(screen.getByRole("button", { name: /Send to AI/ }));
    fireEvent.click(screen.getByRole("button", { name: /Send/ }));

    await waitFor(() => expect(onTranscriptionComplete).toHaveBeenCalledWith("Book a demo for Friday"));
    const sent = host().callsOf("transcribe_audio");
    expect(sent).toHaveLength(1);
    expect(atob(String(sent[0]?.args.audioBase64))).toBe("speech");
    expect(onCancel).not.toHaveBeenCalled();
    expect(microphoneReleased()).toBe(true);
  });

  it("sends by itself at 3:00", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "Date"] });
    // The visualizer's frames would run on the faked intervals through three minutes: it draws no frame here.
    vi.stubGlobal("requestAnimationFrame", () => 0);
    host().answer("transcribe_audio", { success: true, transcription: "Long story", error: null });
    const { onTranscriptionComplete } = await renderRecorder();
    const clock = screen.getByText("/ 3:00").parentElement;
    expect(clock).toHaveTextContent("0:00 / 3:00");

    act(() => {
      vi.advanceTimersByTime(61_000);
    });
    expect(clock).toHaveTextContent("1:01 / 3:00");
    expect(host().callsOf("transcribe_audio")).toEqual([]);

    act(() => {
      vi.advanceTimersByTime(MAX_RECORDING_MS - 61_000);
    });
    // Testing Library polls with the timers just faked.
    vi.useRealTimers();
    await waitFor(() => expect(onTranscriptionComplete).toHaveBeenCalledWith("Long story"));
  });

  it.each([
    ["its time limit", "limit", { early: false }],
    ["its microphone going away", "device-lost", { early: false }],
    ["its time limit, reached before its start answered", "limit", { early: true }],
    ["its microphone going away before its start answered", "device-lost", { early: true }],
  ] as const)("sends what the host recorded up to %s, and stops its clock", async (_, reason, { early }) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    vi.stubGlobal("requestAnimationFrame", () => 0);
    host().answer("transcribe_audio", { success: true, transcription: "Half a thought", error: null });
    if (early) microphone.holdStarts();
    const { onTranscriptionComplete } = early ? openRecorder() : await renderRecorder();
    if (early) await vi.waitFor(() => expect(microphone.starts).toHaveLength(1), hostWait);
    else
      act(() => {
        vi.advanceTimersByTime(2_000);
      });
    microphone.hear("half");
    act(() => microphone.endByItself(reason));
    microphone.answerStarts();

    await vi.waitFor(() => expect(host().callsOf("transcribe_audio")).toHaveLength(1), hostWait);
    expect(atob(String(host().callsOf("transcribe_audio")[0]?.args.audioBase64))).toBe("half");
    const clock = screen.getByText("/ 3:00").parentElement;
    const stoppedAt = early ? "0:00 / 3:00" : "0:02 / 3:00";
    expect(clock).toHaveTextContent(stoppedAt);
    act(() => {
      vi.advanceTimersByTime(5_000);
    });
    expect(clock).toHaveTextContent(stoppedAt);
    await vi.waitFor(() => expect(onTranscriptionComplete).toHaveBeenCalledWith("Half a thought"), hostWait);
    if (reason === "device-lost")
      expect(logged("warn")).toContain("The microphone went away; sending what was recorded");
  });

  it('sends nothing on "Stop recording", and lets the microphone go', async () => {
    const { onTranscriptionComplete, onCancel } = await renderRecorder();

    fireEvent.click(screen.getByRole("button", { name: "Stop recording" }));

    expect(onCancel).toHaveBeenCalledWith();
    expect(onTranscriptionComplete).not.toHaveBeenCalled();
    expect(host().callsOf("transcribe_audio")).toEqual([]);
    await waitFor(() => expect(microphoneReleased()).toBe(true));
  });

  it("closes with the failure instead of handing it over as text", async () => {
    host().answer("transcribe_audio", { success: false, transcription: null, error: "Quota used up" });
    const { onTranscriptionComplete, onCancel } = await renderRecorder();

    fireEvent.click(screen.getByRole("button", { name: /Send to AI/ }));

    await waitFor(() => expect(onCancel).toHaveBeenCalledWith("Quota used up"));
    expect(onTranscriptionComplete).not.toHaveBeenCalled();
    expect(logged("error")).toContain("Transcription failed:");
  });

  it("closes with the host's reason when it refuses the start", async () => {
    host().fail(
      "start_microphone_recording",
      "Failed to access the microphone: No default input device found",
    );
    const { onCancel } = openRecorder();
    await waitFor(() =>
      expect(onCancel).toHaveBeenCalledWith("Failed to access the microphone: No default input device found"),
    );
    expect(logged("error")).toContain("Failed to start recording:");
  });

  // The host takes its time to open a device; the recorder may be gone before its start answers.
  it.each([
    ["closed while its start is pending", { reopened: false, strict: false }],
    ["closed while its start is pending and opened again at once", { reopened: true, strict: false }],
    ["shown by the development build, whose effects start it twice", { reopened: false, strict: true }],
  ])("cancels the start of a recorder %s, and the one shown records", async (_, { reopened, strict }) => {
    microphone.holdStarts();
    const first = openRecorder(strict);
    await waitFor(() => expect(microphone.starts).toHaveLength(1));
    if (!strict) first.view.unmount();
    const second = reopened ? openRecorder() : undefined;
    microphone.answerStarts();

    await waitFor(() => expect(microphone.cancels()).toBe(1));
    const shown = strict ? first : second;
    if (shown) {
      await waitFor(() => expect(screen.queryByText("Initializing...")).not.toBeInTheDocument());
      expect(microphone.isRecording()).toBe(true);
      expect(microphone.starts).toHaveLength(2);
      expect(shown.onCancel).not.toHaveBeenCalled();
      shown.view.unmount();
      await waitFor(() => expect(microphone.cancels()).toBe(2));
    } else {
      expect(microphone.isRecording()).toBe(false);
      expect(microphone.starts).toHaveLength(1);
    }
    expect(first.onCancel).not.toHaveBeenCalled();
  });

  it("takes only its own recording's end and file, not those of one another page left behind", async () => {
    host().answer("transcribe_audio", { success: true, transcription: "Mine", error: null });
    const { onTranscriptionComplete } = await renderRecorder();
    microphone.hear("mine");
    act(() => microphone.orphanEnds("limit", "not mine"));
    expect(host().callsOf("transcribe_audio")).toEqual([]);

    fireEvent.click(screen.getByRole("button", { name: /Send to AI/ }));
    await waitFor(() => expect(onTranscriptionComplete).toHaveBeenCalledWith("Mine"));
    expect(atob(String(host().callsOf("transcribe_audio")[0]?.args.audioBase64))).toBe("mine");
  });

  it("lets the microphone go when it is no longer shown", async () => {
    const { view } = await renderRecorder();
    view.unmount();
    await waitFor(() => expect(microphoneReleased()).toBe(true));
    expect(microphone.cancels()).toBe(1);
  });
});
