import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { UpdaterPopover } from "@/core/UpdaterPopover";
import { applyDownloadEvent, manualDownloadUrl, RESTART_DELAY_MS } from "@/core/updateState";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("main");
const logged = recordConsole();

const RID = 7;
const FOUND = { rid: RID, currentVersion: "0.1.9", version: "0.2.0", body: "**Faster** answers." };

/** The download the test drives: progress events, then success or failure when the test says so. */
let download: { resolve: () => void; reject: (error: string) => void };

beforeEach(() => {
  vi.useFakeTimers();
  host()
    .answer("set_window_height", null)
    .answer("plugin:updater|check", FOUND)
    .answer("plugin:process|restart", null)
    .answer(
      "plugin:updater|download_and_install",
      () =>
        new Promise<null>((resolve, reject) => {
          download = { resolve: () => resolve(null), reject: (error) => reject(new Error(error)) };
        }),
    );
});

afterEach(() => vi.useRealTimers());

async function settle(ms = 0): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function progress(payload: unknown): Promise<void> {
  act(() => host().emit(`updater-download-progress:${RID}`, payload));
  await settle();
}

function trigger(): HTMLElement {
  return screen.getByRole("button", { name: /^Update available/ });
}

function mainButton(): HTMLElement {
  return screen.getByRole("button", { name: /Download|Installing|Ready/ });
}

async function openWithUpdate(): Promise<void> {
  render(<UpdaterPopover />);
  await settle();
  fireEvent.click(trigger());
  await settle();
}

async function startDownload(): Promise<void> {
  fireEvent.click(mainButton());
  await settle();
}

function outsideClick(): void {
  const outside = document.body.appendChild(document.createElement("div"));
  fireEvent.pointerDown(outside, { pointerType: "mouse", button: 0 });
  fireEvent.pointerUp(outside, { pointerType: "mouse", button: 0 });
  fireEvent.click(outside);
}

function isOpen(): boolean {
  return screen.queryByText("Update Available") !== null;
}

describe("UpdaterPopover check", () => {
  it("with no update shows a disabled spinning trigger during the check, then nothing", async () => {
    let answer: (value: null) => void = () => {};
    host().answer("plugin:updater|check", () => new Promise<null>((resolve) => (answer = resolve)));
    const { container } = render(<UpdaterPopover />);
    await settle();
    expect(trigger()).toBeDisabled();
    expect(trigger()).toHaveAttribute("title", "Update available");
    expect(trigger().querySelector(".animate-spin")).not.toBeNull();
    answer(null);
    await settle();
    expect(container).toBeEmptyDOMElement();
    expect(logged("error")).toEqual([]);
  });

  it("hides itself and logs when the update server cannot be reached, and checks no more", async () => {
    host().fail("plugin:updater|check", "Failed to fetch the update manifest: Connection refused");
    const { container } = render(<UpdaterPopover />);
    await settle(60_000);
    expect(container).toBeEmptyDOMElement();
    expect(logged("error")).toEqual(["Failed to check for updates:"]);
    expect(host().callsOf("plugin:updater|check")).toHaveLength(1);
  });

  it("names the found version, shows its notes and follows the open state with the window height", async () => {
    await openWithUpdate();
    expect(trigger()).toHaveAttribute("title", "Update available: 0.2.0");
    expect(trigger()).toBeEnabled();
    expect(screen.getByText("A new version (0.2.0) is available. Here's what's new:")).toBeInTheDocument();
    expect(screen.getByText(/Faster/)).toBeInTheDocument();
    expect(mainButton()).toHaveTextContent("Download & Install Update");
    fireEvent.click(trigger());
    await settle();
    expect(isOpen()).toBe(false);
    // Other page changes collapse the window again as well (the resize hook's own rule): only the order counts.
    const heights = host()
      .callsOf("set_window_height")
      .map(({ args }) => args.height);
    expect(heights[0]).toBe(54);
    expect(heights.indexOf(600)).toBeGreaterThan(0);
    expect(heights.at(-1)).toBe(54);
  });

  it("says so when the release has no notes", async () => {
    host().answer("plugin:updater|check", { ...FOUND, body: "" });
    await openWithUpdate();
    expect(screen.getByText("Release notes not available for this version.")).toBeInTheDocument();
  });
});

describe("UpdaterPopover download and install", () => {
  it("counts progress, installs, and restarts exactly once two seconds after completion", async () => {
    await openWithUpdate();
    await startDownload();
    expect(mainButton()).toHaveTextContent("Downloading... 0%");
    expect(mainButton()).toBeDisabled();
    await progress({ event: "Started", data: { contentLength: 1000 } });
    const shown: string[] = [];
    for (const chunkLength of [333, 333, 334]) {
      await progress({ event: "Progress", data: { chunkLength } });
      shown.push(mainButton().textContent);
    }
    expect(shown).toEqual(["Downloading... 33%", "Downloading... 67%", "Downloading... 100%"]);
    await progress({ event: "Finished" });
    expect(mainButton()).toHaveTextContent("Installing...");
    download.resolve();
    await settle();
    expect(mainButton()).toHaveTextContent("Ready - Restarting...");
    expect(mainButton()).toBeDisabled();
    await settle(RESTART_DELAY_MS - 1);
    expect(host().callsOf("plugin:process|restart")).toHaveLength(0);
    await settle(1);
    await settle(10 * RESTART_DELAY_MS);
    expect(host().callsOf("plugin:process|restart")).toHaveLength(1);
    expect(host().callsOf("plugin:updater|download_and_install")[0]?.args).toEqual({ rid: RID });
  });

  it("shows 0% while the length is unknown", async () => {
    await openWithUpdate();
    await startDownload();
    await progress({ event: "Started", data: {} });
    await progress({ event: "Progress", data: { chunkLength: 5000 } });
    expect(mainButton()).toHaveTextContent("Downloading... 0%");
    await progress({ event: "Finished" });
    expect(mainButton()).toHaveTextContent("Installing...");
  });

  it("stays open on outside clicks and Escape while busy; the trigger still closes it", async () => {
    await openWithUpdate();
    await startDownload();
    outsideClick();
    fireEvent.keyDown(document.body, { key: "Escape" });
    await settle();
    expect(isOpen()).toBe(true);
    fireEvent.click(trigger());
    await settle();
    expect(isOpen()).toBe(false);
    download.resolve();
    await settle();
    fireEvent.click(trigger());
    await settle();
    expect(mainButton()).toHaveTextContent("Ready - Restarting...");
  });

  it("closes on Escape or a click elsewhere while only offering the update", async () => {
    await openWithUpdate();
    fireEvent.keyDown(document.body, { key: "Escape" });
    await settle();
    expect(isOpen()).toBe(false);
    fireEvent.click(trigger());
    await settle();
    expect(isOpen()).toBe(true);
    outsideClick();
    await settle();
    expect(isOpen()).toBe(false);
  });

  it("opens on a failure with a destructive retry that starts again from zero with the same update", async () => {
    render(<UpdaterPopover />);
    await settle();
    fireEvent.click(trigger());
    await settle();
    await startDownload();
    await progress({ event: "Started", data: { contentLength: 100 } });
    await progress({ event: "Progress", data: { chunkLength: 50 } });
    // The popover was closed by its trigger during the download; the failure opens it again.
    fireEvent.click(trigger());
    await settle();
    download.reject("The update's signature does not verify: the signature does not match the package");
    await settle();
    expect(isOpen()).toBe(true);
    expect(mainButton()).toHaveTextContent("Download & Install Update");
    expect(mainButton().className).toContain("bg-destructive");
    expect(logged("error")).toEqual(["Failed to download/install update:"]);

    await startDownload();
    expect(mainButton()).toHaveTextContent("Downloading... 0%");
    await progress({ event: "Started", data: { contentLength: 100 } });
    await progress({ event: "Progress", data: { chunkLength: 10 } });
    expect(mainButton()).toHaveTextContent("Downloading... 10%");
    expect(
      host()
        .callsOf("plugin:updater|download_and_install")
        .map(({ args }) => args),
    ).toEqual([{ rid: RID }, { rid: RID }]);
  });

  it("leaves the popover at ready when the restart fails", async () => {
    host().fail("plugin:process|restart", "Failed to restart: No such file or directory");
    await openWithUpdate();
    await startDownload();
    download.resolve();
    await settle(RESTART_DELAY_MS);
    expect(mainButton()).toHaveTextContent("Ready - Restarting...");
    expect(mainButton()).toBeDisabled();
  });
});

describe("applyDownloadEvent", () => {
  it("never shows more than 100 % when the pieces outrun the announced length", () => {
    let state = applyDownloadEvent(
      { downloaded: 0, contentLength: 0, percentage: 0 },
      { event: "Started", data: { contentLength: 100 } },
    );
    state = applyDownloadEvent(state, { event: "Progress", data: { chunkLength: 60 } });
    state = applyDownloadEvent(state, { event: "Progress", data: { chunkLength: 60 } });
    expect(state).toEqual({ downloaded: 120, contentLength: 100, percentage: 100 });
  });
});

describe("manualDownloadUrl", () => {
  it("is the site's download page with the app's reference, and empty without a site", () => {
    expect(manualDownloadUrl("https://talvero.example/")).toBe(
      "https://talvero.example/downloads?ref=Talvero-app",
    );
    expect(manualDownloadUrl("")).toBe("");
  });
});
