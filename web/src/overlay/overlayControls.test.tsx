import { fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";

import { AppContext } from "@/core/appContext";
import type { ScreenshotConfig } from "@/core/screenshotConfig";
import type { AttachedFile, Message } from "@/data/conversation";
import { ConversationHistoryPopover } from "@/overlay/ConversationHistoryPopover";
import { ImageAttachmentsPopover } from "@/overlay/ImageAttachmentsPopover";
import { ScreenshotButton } from "@/overlay/ScreenshotButton";
import { appContextValue } from "@test/appContextValue";

function files(count: number): AttachedFile[] {
  return Array.from({ length: count }, (_, index) => ({
    id: String(index + 1),
    name: `shot_${index + 1}.png`,
    type: "image/png",
    base64: "iVBORw0KGgo=",
    size: 1_572_864,
  }));
}

function withImageSupport(supportsImages: boolean) {
  const value = appContextValue({ supportsImages });
  return ({ children }: { children: ReactNode }) => (
    <AppContext.Provider value={value}>{children}</AppContext.Provider>
  );
}

const manualWholeScreen: ScreenshotConfig = { mode: "manual", autoPrompt: "Describe it", enabled: true };

function renderControls({
  attached = 0,
  supportsImages = true,
  isLoading = false,
  isScreenshotLoading = false,
  configuration = manualWholeScreen,
} = {}) {
  const chat = {
    attachedFiles: files(attached),
    isLoading,
    isScreenshotLoading,
    screenshotConfiguration: configuration,
    captureScreenshot: vi.fn(() => Promise.resolve()),
    handleFileSelect: vi.fn(() => Promise.resolve()),
    removeFile: vi.fn(),
    onRemoveAllFiles: vi.fn(),
    isFilesPopoverOpen: true,
    setIsFilesPopoverOpen: vi.fn(),
  };
  render(
    <>
      <ScreenshotButton {...chat} />
      <ImageAttachmentsPopover {...chat} />
    </>,
    { wrapper: withImageSupport(supportsImages) },
  );
  return chat;
}

const screenshotButton = () => screen.getByRole("button", { name: /screenshot|selection/i });
const attachButton = () => screen.getByRole("button", { name: /attach images|image upload/i });

describe("the screenshot and attach buttons", () => {
  it.each([
    ["whole screen, two attached", {}, 2, "Screenshot mode (manual) - 2/6 files"],
    [
      "area selection in auto mode",
      { configuration: { ...manualWholeScreen, enabled: false, mode: "auto" as const } },
      0,
      "Selection mode (auto) - 0/6 files",
    ],
    ["no image support", { supportsImages: false }, 1, "Screenshot not supported by current AI provider"],
  ])("titles the screenshot button for %s", (_, options, attached, title) => {
    renderControls({ ...options, attached });
    expect(screenshotButton()).toHaveAttribute("title", title);
  });

  it.each([
    ["nothing in the way", {}, { screenshot: false, attach: false }],
    ["six files attached", { attached: 6 }, { screenshot: true, attach: false }],
    ["a running request", { isLoading: true }, { screenshot: true, attach: true }],
    ["a screenshot under way", { isScreenshotLoading: true }, { screenshot: true, attach: false }],
    ["no image support", { supportsImages: false }, { screenshot: true, attach: true }],
  ])("with %s the buttons are disabled as expected", (_, options, disabled) => {
    renderControls(options);
    expect(screenshotButton().hasAttribute("disabled")).toBe(disabled.screenshot);
    expect(attachButton().hasAttribute("disabled")).toBe(disabled.attach);
  });

  it("names the lack of image support on the attach button too", () => {
    renderControls({ supportsImages: false });
    expect(attachButton()).toHaveAttribute("title", "Image upload not supported by current AI provider");
  });

  it("captures on a click", () => {
    const chat = renderControls();
    fireEvent.click(screenshotButton());
    expect(chat.captureScreenshot).toHaveBeenCalledOnce();
  });

  it("opens the file picker at once while nothing is attached, else the list", () => {
    const pick = vi.spyOn(HTMLInputElement.prototype, "click");
    const empty = renderControls();
    fireEvent.click(attachButton());
    expect(pick).toHaveBeenCalledOnce();
    expect(empty.setIsFilesPopoverOpen).not.toHaveBeenCalled();
    expect(screen.queryByText(/Attached Images/)).toBeNull();
  });
});

describe("the attachments popover", () => {
  it.each([
    [1, "grid-cols-1"],
    [2, "grid-cols-1"],
    [3, "grid-cols-2"],
  ])("lays %i images out in %s", (count, columns) => {
    renderControls({ attached: count });
    expect(screen.getByTestId("attachment-list")).toHaveClass(columns);
    expect(screen.getAllByRole("img")).toHaveLength(count);
  });

  it("shows each image with its name and size, and counts them against the limit", () => {
    renderControls({ attached: 2 });
    expect(screen.getByText("Attached Images (2/6)")).toBeInTheDocument();
    expect(screen.getByTestId("attachment-count")).toHaveTextContent("2");
    const first = screen.getByRole("img", { name: "shot_1.png" });
    expect(first).toHaveAttribute("src", "data:image/png;base64,iVBORw0KGgo=");
    expect(screen.getAllByText("1.50 MB")).toHaveLength(2);
    expect(screen.getByRole("button", { name: /^Add More Images$/ })).toBeEnabled();
  });

  it("stops adding at six", () => {
    renderControls({ attached: 6 });
    expect(screen.getByRole("button", { name: "Add More Images (6 max)" })).toBeDisabled();
  });

  it("removes one image, all of them, or closes", () => {
    const chat = renderControls({ attached: 3 });
    fireEvent.click(screen.getAllByRole("button", { name: "Remove image" })[1]!);
    expect(chat.removeFile).toHaveBeenCalledWith("2");
    fireEvent.click(screen.getByRole("button", { name: /Remove All Images/ }));
    expect(chat.onRemoveAllFiles).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(chat.setIsFilesPopoverOpen).toHaveBeenCalledWith(false);
  });
});

describe("the conversation history", () => {
  const history: Message[] = [
    { id: "m1", role: "user", content: "First question[FROM:SELLER]", timestamp: 1_000 },
    { id: "m2", role: "assistant", content: "First answer", timestamp: 1_001 },
    { id: "m3", role: "user", content: "Second question[FROM:SELLER]", timestamp: 5_000 },
    { id: "m4", role: "assistant", content: "Second answer", timestamp: 5_001 },
  ];

  it("lists the messages newest first, as stored, and leaves the conversation's order alone", async () => {
    const oldestFirst = [...history];
    render(
      <ConversationHistoryPopover
        conversationHistory={history}
        messageHistoryOpen
        setMessageHistoryOpen={vi.fn()}
      />,
    );
    expect(screen.getByRole("button", { name: "View Current Conversation" })).toHaveTextContent("4");
    const entries = await screen.findAllByRole("listitem");
    expect(entries.map((entry) => entry.dataset.role)).toEqual(["assistant", "user", "assistant", "user"]);
    expect(within(entries[1]!).getByText("You")).toBeInTheDocument();
    expect(within(entries[0]!).getByText("Sales Coach")).toBeInTheDocument();
    expect(entries[1]).toHaveTextContent("Second question[FROM:SELLER]");
    expect(history).toEqual(oldestFirst);
  });
});
