import { describe, expect, it, vi } from "vitest";

import { listen } from "@/platform/event";
import { HOST_EVENT } from "@/platform/host";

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
});
