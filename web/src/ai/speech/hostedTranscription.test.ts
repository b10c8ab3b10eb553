import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { fetchTranscription } from "@/ai/speech/fetchTranscription";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

let host: FakeHost;
let uninstall: () => void;

beforeEach(() => {
  host = new FakeHost();
  uninstall = installFakeHost(host);
  localStorage.setItem("Talvero_api_enabled", "true");
});

afterEach(() => {
  uninstall();
  localStorage.clear();
});

const audio = new Blob([new Uint8Array([0x52, 0x49, 0x46, 0x46, 0xff])], { type: "audio/wav" });

describe("the hosted road", () => {
  it("answers with the service's text, without any provider", async () => {
    host.answer("transcribe_audio", { success: true, transcription: "Hello there", error: null });
    expect(await fetchTranscription({ audio })).toBe("Hello there");
    expect(host.callsOf("transcribe_audio").map(({ args }) => args)).toEqual([{ audioBase64: "UklGRv8=" }]);
  });

  // A failure that resolved as text would be shown, stored and answered as the speaker's words.
  it.each([
    [{ success: true, transcription: "", error: null }, "Transcription failed"],
    [{ success: false, transcription: null, error: "Quota used up" }, "Quota used up"],
    [{ success: false, transcription: null, error: null }, "Transcription failed"],
  ])("fails a reply %j with %j", async (reply, message) => {
    host.answer("transcribe_audio", reply);
    await expect(fetchTranscription({ audio })).rejects.toThrow(new Error(message));
  });

  it("fails a refused command with the marked host text", async () => {
    host.fail("transcribe_audio", "Transcription failed. Please try again.");
    await expect(fetchTranscription({ audio })).rejects.toThrow(
      new Error("Talvero STT Error: Transcription failed. Please try again."),
    );
  });
});
