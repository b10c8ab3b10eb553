import { describe, expect, it, vi } from "vitest";

import { type CommandArgs, FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { emit, listen } from "@/platform/event";
import { HOST_EVENT } from "@/platform/host";
import { invoke } from "@/platform/invoke";

const invokeStart = () => invoke("start_system_audio_capture");

function hostEmits(event: string, payload: unknown) {
  window.dispatchEvent(new CustomEvent(HOST_EVENT, { detail: { event, payload } }));
}

describe("listen", () => {
  it("hears only its own event, with the payload, until unlistened", async () => {
    const heard = vi.fn();
    const unlisten = await listen<string>("speech-detected", heard);
    hostEmits("speech-detected", "UklGRg==");
    hostEmits("speech-start", null);
    unlisten();
    hostEmits("speech-detected", "late");
    expect(heard).toHaveBeenCalledTimes(1);
    expect(heard).toHaveBeenCalledWith({ event: "speech-detected", payload: "UklGRg==" });
  });

  it("delivers one emission to every listener of the name", async () => {
    const first = vi.fn();
    const second = vi.fn();
    const unlistenFirst = await listen("capture-stopped", first);
    const unlistenSecond = await listen("capture-stopped", second);
    hostEmits("capture-stopped", null);
    unlistenFirst();
    unlistenSecond();
    expect(first).toHaveBeenCalledOnce();
    expect(second).toHaveBeenCalledOnce();
  });

  it("tells the host which events it listens for, before the commands that follow", async () => {
    const host = new FakeHost();
    const uninstall = installFakeHost(host);
    try {
      host.answer("start_system_audio_capture", null);
      const unlisten = await listen("speech-detected", vi.fn());
      await invokeStart();
      unlisten();
      await vi.waitFor(() => expect(host.calls).toHaveLength(3));
      expect(host.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
        ["plugin:event|listen", { event: "speech-detected" }],
        ["start_system_audio_capture", {}],
        ["plugin:event|unlisten", { event: "speech-detected" }],
      ]);
    } finally {
      uninstall();
    }
  });
});

describe("emit", () => {
  it("asks the host to send the event to every window, and rejects with the host's refusal", async () => {
    const host = new FakeHost();
    const uninstall = installFakeHost(host);
    try {
      host.answer("plugin:event|emit", ({ event }: CommandArgs) => {
        if (event !== "conversationDeleted") throw new Error(`forbidden event: ${String(event)}`);
      });
      await emit("conversationDeleted", "conv_1");
      await emit("conversationDeleted");
      await expect(emit("capture-stopped", null)).rejects.toBe("forbidden event: capture-stopped");
      expect(host.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
        ["plugin:event|emit", { event: "conversationDeleted", payload: "conv_1" }],
        ["plugin:event|emit", { event: "conversationDeleted", payload: null }],
        ["plugin:event|emit", { event: "capture-stopped", payload: null }],
      ]);
    } finally {
      uninstall();
    }
  });
});
