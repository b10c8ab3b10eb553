import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import { MemoryExtractionSystemPrompt } from "@/ai/memory/memoryExtractor";
import { AppProvider } from "@/core/AppProvider";
import { SHORTCUT_REGISTRATION_ERROR } from "@/core/shortcutBridge";
import { getShortcutsConfig } from "@/core/shortcutStore";
import { LEGACY_CHAT_HISTORY_KEY } from "@/data/chatHistoryImport";
import { getConversation } from "@/data/conversationStore";
import { CHAT_PLACEHOLDER } from "@/overlay/OverlayChatBar";
import { OverlayBar } from "@/overlay/OverlayBar";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("main");
const model = scriptedModelPerTest(host);
const logged = recordConsole();

const QUESTION = "How do I answer a price objection?";

beforeEach(() => {
  answerAppStart(host());
  host()
    .answer("set_window_height", null)
    .answer("open_dashboard", null)
    .answer("check_system_audio_access", true)
    .answer("start_system_audio_capture", null)
    .answer("stop_system_audio_capture", () => void host().emit("capture-stopped"));
  model.answer(({ systemPrompt }) =>
    systemPrompt.startsWith(MemoryExtractionSystemPrompt)
      ? "[]"
      : JSON.stringify({ response: "Ask what they compare it with." }),
  );
});

async function renderBar() {
  const view = render(
    <AppProvider>
      <OverlayBar />
    </AppProvider>,
  );
  await waitFor(() => expect(host().callsOf("get_app_version").length).toBeGreaterThan(0));
  return view;
}

const input = () => screen.getByPlaceholderText(CHAT_PLACEHOLDER);

async function ask(question: string) {
  fireEvent.change(input(), { target: { value: question } });
  fireEvent.keyDown(input(), { key: "Enter" });
  await screen.findByText("Ask what they compare it with.", undefined, { timeout: 10_000 });
}

describe("the overlay bar", () => {
  // The first answer of the file loads the Markdown renderer, which takes seconds on a busy machine.
  it(
    "answers a typed question in the popover, saves the turn and shows it in the history",
    { timeout: 20_000 },
    async () => {
      await renderBar();
      await ask(QUESTION);

      expect(screen.getByText("Sales Coach")).toBeInTheDocument();
      expect(screen.getByRole("button", { name: "Clear conversation" })).toBeInTheDocument();
      expect(model.requests[0]?.userMessage).toBe(QUESTION);
      await waitFor(() => expect(input()).toHaveValue(""));
      // The field takes the focus back after the answer, and the answer stays up.
      await waitFor(() => expect(input()).toHaveFocus());
      expect(screen.getByText("Ask what they compare it with.")).toBeInTheDocument();
      const stored = host()
        .sql.database.prepare("SELECT id FROM conversations WHERE id LIKE 'conv_%'")
        .all() as { id: string }[];
      expect(stored).toHaveLength(1);
      const conversation = await getConversation(stored[0]!.id);
      expect(conversation?.messages.map(({ content }) => content)).toEqual([
        `${QUESTION}[FROM:SELLER]`,
        "Ask what they compare it with.",
      ]);
      expect(screen.getByRole("button", { name: "View Current Conversation" })).toHaveTextContent("2");
      expect(host().callsOf("set_window_height").at(-1)?.args).toEqual({ height: 600 });
    },
  );

  it("clears the answer when Escape closes the popover", async () => {
    await renderBar();
    await ask(QUESTION);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await waitFor(() => expect(screen.queryByText("Sales Coach")).toBeNull());
    expect(screen.queryByText("Ask what they compare it with.")).toBeNull();
  });

  it("keeps the question and shows the failure when no provider is chosen", async () => {
    model.failOutright();
    await renderBar();
    fireEvent.change(input(), { target: { value: QUESTION } });
    fireEvent.keyDown(input(), { key: "Enter" });
    expect(await screen.findByText("Please select an AI provider in settings")).toBeInTheDocument();
    expect(screen.getByText("Error:")).toBeInTheDocument();
    expect(input()).toHaveValue(QUESTION);
  });

  it("opens the dashboard, and only logs when that fails", async () => {
    await renderBar();
    const devSpace = screen.getByRole("button", { name: "Open Dev Space" });
    fireEvent.click(devSpace);
    await waitFor(() => expect(host().callsOf("open_dashboard")).toHaveLength(1));
    host().fail("open_dashboard", "no dashboard");
    fireEvent.click(devSpace);
    await waitFor(() => expect(logged("error")).toContain("Failed to open dashboard:"));
    expect(screen.getByRole("button", { name: "Open Dev Space" })).toBeInTheDocument();
  });

  it("gives the chat's place to the visualizer while a call captures, keeping the typed question", async () => {
    await renderBar();
    fireEvent.change(input(), { target: { value: "draft" } });
    act(() => host().emit("toggle-system-audio"));
    await waitFor(() => expect(input().closest("[inert]")).not.toBeNull());
    expect(document.querySelector("canvas")).not.toBeNull();
    act(() => host().emit("toggle-system-audio"));
    await waitFor(() => expect(input().closest("[inert]")).toBeNull());
    expect(document.querySelector("canvas")).toBeNull();
    expect(input()).toHaveValue("draft");
  });
});

describe("the overlay's start", () => {
  it("sends the stored shortcuts to the host and logs a refusal", async () => {
    host().fail("update_shortcuts", "no keyboard");
    await renderBar();
    await waitFor(() => expect(logged("error")).toContain("Failed to initialize shortcuts:"));
    expect(host().callsOf("update_shortcuts")[0]?.args).toEqual({ config: getShortcutsConfig() });
  });

  it("imports the chats of earlier versions once", async () => {
    localStorage.setItem(
      LEGACY_CHAT_HISTORY_KEY,
      JSON.stringify([
        {
          id: "conv_legacy",
          title: "Old chat",
          createdAt: 1,
          updatedAt: 2,
          messages: [{ id: "m1", role: "user", content: "Hello", timestamp: 1 }],
        },
      ]),
    );
    await renderBar();
    await waitFor(() => expect(logged("log")).toContain("Successfully migrated 1 conversations to SQLite"));
    expect((await getConversation("conv_legacy"))?.title).toBe("Old chat");
  });

  it("warns of the shortcuts the host could not register, naming action, key and error", async () => {
    const warn = vi.mocked(console.warn);
    await renderBar();
    act(() => {
      window.dispatchEvent(
        new CustomEvent(SHORTCUT_REGISTRATION_ERROR, {
          detail: [
            ["screenshot", "ctrl+shift+s", "taken"],
            ["", "ctrl+x", "no action"],
          ],
        }),
      );
    });
    expect(warn).toHaveBeenCalledWith("Some shortcuts could not be registered:", [
      { action: "screenshot", key: "ctrl+shift+s", error: "taken" },
    ]);
  });
});
