import { afterEach, describe, expect, it, vi } from "vitest";

import { listen } from "@/platform/event";
import { invoke } from "@/platform/invoke";
import { currentWindowLabel } from "@/platform/window";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

let uninstall = () => {};

function hostIn(label: string) {
  const host = new FakeHost();
  uninstall = installFakeHost(host, label);
  return host;
}

afterEach(() => uninstall());

describe("FakeHost behind the platform layer", () => {
  it("gives the page its window label", () => {
    hostIn("capture-overlay-1");
    expect(currentWindowLabel()).toBe("capture-overlay-1");
  });

  it("answers scripted commands and records each call as JSON crossed it", async () => {
    const host = hostIn("main").answer("get_app_version", "0.1.9");
    host.answer(
      "set_always_on_top",
      (args: { enabled: boolean }, window: string) => `${window}:${args.enabled}`,
    );
    await expect(invoke("get_app_version")).resolves.toBe("0.1.9");
    await expect(invoke("set_always_on_top", { enabled: true, skipped: undefined })).resolves.toBe(
      "main:true",
    );
    expect(host.calls).toEqual([
      { window: "main", cmd: "get_app_version", args: {} },
      { window: "main", cmd: "set_always_on_top", args: { enabled: true } },
    ]);
  });

  it("rejects with plain texts: scripted failures, thrown errors and unknown commands", async () => {
    const host = hostIn("main").fail("capture_screenshot", "Failed to capture screen: no monitor");
    host.answer("exit_app", () => {
      throw new Error("Event loop gone");
    });
    await expect(invoke("capture_screenshot")).rejects.toBe("Failed to capture screen: no monitor");
    await expect(invoke("exit_app")).rejects.toBe("Event loop gone");
    await expect(invoke("no_such_command")).rejects.toBe("Command no_such_command not found");
  });

  it("runs SQL for the main windows and refuses plugin commands to a capture overlay", async () => {
    hostIn("dashboard");
    await expect(
      invoke("plugin:sql|select", { db: "sqlite:Talvero.db", query: "SELECT ? AS answer", values: [42] }),
    ).resolves.toEqual([{ answer: 42 }]);
    uninstall();
    hostIn("capture-overlay-0");
    await expect(invoke("plugin:sql|execute", { db: "sqlite:Talvero.db", query: "SELECT 1" })).rejects.toBe(
      "Command plugin:sql|execute not allowed by ACL",
    );
  });

  it("delivers emitted events to the page's listeners", async () => {
    const host = hostIn("main");
    const heard = vi.fn();
    const unlisten = await listen("capture-started", heard);
    host.emit("capture-started", { sampleRate: 48000 });
    host.emit("capture-stopped");
    unlisten();
    host.emit("capture-started", { sampleRate: 44100 });
    expect(heard).toHaveBeenCalledExactlyOnceWith({
      event: "capture-started",
      payload: { sampleRate: 48000 },
    });
  });
});
