import { mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";

import { DEFAULT_VAD_CONFIG } from "@/call/callSettings";
import { answerAppStart } from "@test/appHost";
import type { CommandArgs } from "@test/fakeHost";
import { type AppWindow, BrowserSession } from "./browserSession";
import { buildHarness, HARNESS_PAGE, type HarnessBuild } from "./harnessBuild";

/** Where the pictures of the three states go, for a person to look at. */
const PICTURES = join(tmpdir(), "talvero-call-popover");

/** A violet 32×18 picture standing in for the screen. */
const SCREEN_PNG =
  "iVBORw0KGgoAAAANSUhEUgAAACAAAAASCAIAAAC1qksFAAAAH0lEQVR42mOosXpLU8QwasGoBaMWjFowasGoBfSwAACxpK7uB4Ye3AAAAABJRU5ErkJggg==";

const SALES_ANSWER = JSON.stringify({
  signals: { objection: { detected: true, type: "price" } },
  response: "Tie the price to the **hours saved**: ask how many people do this by hand today.",
});

let harness: HarnessBuild;
let session: BrowserSession;
let overlay: AppWindow;

beforeAll(async () => {
  await mkdir(PICTURES, { recursive: true });
  harness = await buildHarness();
  session = await BrowserSession.start(harness.directory);
  answerAppStart(session.host);
  session.host
    .answer("request_system_audio_access", null)
    .answer("stop_system_audio_capture", null)
    .answer("start_system_audio_capture", null)
    .answer("update_vad_config", null)
    .answer("set_window_height", null)
    .answer("capture_to_base64", SCREEN_PNG)
    .answer("transcribe_audio", ({ audioBase64 }: CommandArgs) => ({
      success: true,
      transcription: Buffer.from(String(audioBase64), "base64").toString(),
      error: null,
    }))
    .answer("chat_stream_response", () => SALES_ANSWER)
    // A hosted model that reads images, so that the popover offers its screenshot.
    .answer("secure_storage_get", {
      selected_Talvero_model: JSON.stringify({ id: "vision", modality: "text+image->text" }),
    });
});

afterAll(async () => {
  await session.close();
  await harness.remove();
});

// The pages stay open until the session ends: the fake host sends its events to every page it has served.
afterEach(() => {
  expect(overlay.errors).toEqual([]);
});

async function openOverlay(storage: Record<string, string> = {}) {
  overlay = await session.open("main", `${HARNESS_PAGE}?probe=callPopover`, {
    storage: { Talvero_api_enabled: "true", ...storage },
  });
  await overlay.page.setViewportSize({ width: 760, height: 720 });
  await overlay.page.getByRole("button", { name: "Start Call" }).waitFor();
  return overlay.page;
}

async function picture(page: AppWindow["page"], name: string) {
  // Past the popover's opening animation.
  await page.waitForTimeout(400);
  const path = join(PICTURES, `${name}.png`);
  await page.screenshot({ path });
  console.info(`call popover, ${name}: ${path}`);
}

async function popoverBox(page: AppWindow["page"]) {
  return page.locator("#popover-content").evaluate((element) => {
    const { width, height } = element.getBoundingClientRect();
    return { width, height };
  });
}

describe("the call popover in Chromium", () => {
  it("auto-detect: a heard question answered with its signal, under the raised Auto-detect segment", async () => {
    session.host.answer("check_system_audio_access", true);
    const page = await openOverlay();
    await page.getByRole("button", { name: "Start Call" }).click();
    await page.getByRole("button", { name: "Pause Call" }).waitFor();
    session.host.emit(
      "speech-detected",
      Buffer.from("That seems expensive for a team our size.").toString("base64"),
    );
    await page.getByText("hours saved").waitFor();
    // Taken after the answer: the next utterance would take it along.
    await page.getByRole("button", { name: "Screenshot" }).click();
    await page.getByText("Screenshot attached").waitFor();
    await page.getByRole("button", { name: "Settings" }).click();

    // The popover spans the window and takes its height less 4 rem.
    expect(await popoverBox(page)).toEqual({ width: 760, height: 720 - 64 });
    expect(await page.getByRole("button", { name: /Auto-detect/ }).getAttribute("aria-pressed")).toBe("true");
    expect(await page.getByRole("button", { name: "Normal" }).getAttribute("aria-pressed")).toBe("true");
    await page.keyboard.press("Escape");
    expect(await page.locator("#popover-content").count()).toBe(1);
    await picture(page, "auto");
  });

  it("manual: a recording half-way to its limit, with the mode switch locked", async () => {
    session.host.answer("check_system_audio_access", true);
    const page = await openOverlay({ vad_config: JSON.stringify({ ...DEFAULT_VAD_CONFIG, enabled: false }) });
    await page.getByRole("button", { name: "Start Call" }).click();
    await page.getByRole("button", { name: "Start Recording" }).click();
    session.host.emit("continuous-recording-start", null);
    session.host.emit("recording-progress", 90);
    await page.getByText("Recording 90s").waitFor();
    await page.getByRole("button", { name: "Help & Keyboard Shortcuts" }).click();

    const bar = page.locator("[data-slot=progress]");
    const filled = await bar.evaluate((element) => {
      const indicator = element.firstElementChild as HTMLElement;
      return indicator.getBoundingClientRect().right - element.getBoundingClientRect().left;
    });
    const width = await bar.evaluate((element) => element.getBoundingClientRect().width);
    expect(filled / width).toBeCloseTo(0.5, 2);
    expect(await page.getByRole("button", { name: /Manual/ }).isDisabled()).toBe(true);
    await picture(page, "manual");
  });

  it("set-up: the permission view in place of the call controls", async () => {
    session.host.answer("check_system_audio_access", false);
    const page = await openOverlay();
    await page.getByRole("button", { name: "Start Call" }).click();
    await page.getByText("Permission Required").waitFor();
    await page.getByRole("button", { name: "Manual setup" }).click();
    expect(await page.getByRole("button", { name: "Screenshot" }).count()).toBe(0);
    expect(await page.getByRole("heading", { name: "Setup Required" }).count()).toBe(1);
    await picture(page, "setup");
  });
});
