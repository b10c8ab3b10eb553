import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { getConversation } from "@/data/conversationStore";
import { SalesCompanionPage } from "@/dashboard/SalesCompanionPage";
import { answerAppStart } from "@test/appHost";
import { recordConsole } from "@test/consoleLog";
import { fakeHostMicrophone } from "@test/fakeHostMicrophone";
import { fakeHostPerTest } from "@test/fakeHostPerTest";
import { scriptedModelPerTest } from "@test/scriptedModel";

const host = fakeHostPerTest("dashboard");
const model = scriptedModelPerTest(host);
recordConsole();

beforeEach(() => {
  answerAppStart(host());
});

afterEach(() => vi.unstubAllGlobals());

async function renderPage() {
  render(
    <MemoryRouter>
      <AppProvider>
        <SalesCompanionPage />
      </AppProvider>
    </MemoryRouter>,
  );
  await waitFor(() => expect(host().callsOf("get_app_version").length).toBeGreaterThan(0));
}

// The page loads the Markdown view and the kit on first render, which takes a while on a busy machine.
describe("SalesCompanionPage", { timeout: 15_000 }, () => {
  it("presents the companion, with the capability tiles in order and the chat box closed to typing", async () => {
    await renderPage();
    expect(
      screen.getByText("Your AI co-pilot that automates 70% of sales tasks (Coming Soon)"),
    ).toBeVisible();
    for (const text of ["70%", "Tasks Automated", "15min", "Time per Call", "20+", "Daily Actions", "2026"])
      expect(screen.getByText(text)).toBeInTheDocument();
    const tiles = screen.getAllByTestId("capability");
    expect(tiles.map((tile) => tile.querySelector("p")?.textContent)).toEqual([
      "Gmail",
      "Calendar",
      "HubSpot",
      "Web Search",
      "Google Docs",
      "Google Sheets",
      "Contacts",
      "Meet Links",
    ]);
    expect(tiles.filter((tile) => tile.className.includes("opacity-80"))).toHaveLength(2);
    expect(
      screen.getByPlaceholderText("Ask me to draft emails, schedule meetings, research prospects..."),
    ).toBeDisabled();
    expect(screen.getByRole("button", { name: "Send" })).toBeDisabled();
  });

  it('answers "Try Now" on the page and saves the turn', async () => {
    model.answer("I can draft emails and log calls.");
    await renderPage();

    fireEvent.click(screen.getByRole("button", { name: "Try Now" }));

    const list = await screen.findByText("I can draft emails and log calls.", {}, { timeout: 5000 });
    expect(
      within(list.closest("[data-slot=session-messages]") as HTMLElement).getByText(
        "Show me what you can do",
      ),
    ).toBeInTheDocument();
    await waitFor(async () => expect((await getConversation("ai_employee"))?.messages).toHaveLength(2));
    expect(model.requests.map(({ userMessage }) => userMessage)).toEqual(["Show me what you can do"]);
  });

  it.each([
    ["a failed transcription", "transcribe_audio", "Talvero STT Error: offline"],
    [
      "a refused start of the recording",
      "start_microphone_recording",
      "Failed to access the microphone: No default input device found",
    ],
  ])("shows %s as an error in the chat bar and asks nothing", async (_, failing, reason) => {
    localStorage.setItem("Talvero_api_enabled", "true");
    const microphone = fakeHostMicrophone(host());
    host().answer("transcribe_audio", { success: false, transcription: null, error: reason });
    if (failing === "start_microphone_recording") host().fail(failing, reason);
    await renderPage();

    fireEvent.click(screen.getByRole("button", { name: "Voice input" }));
    if (failing === "transcribe_audio") {
      await waitFor(() => expect(microphone.isRecording()).toBe(true));
      fireEvent.click(screen.getByRole("button", { name: /Send to AI/ }));
    }

    expect(await screen.findByRole("alert", {}, { timeout: 5000 })).toHaveTextContent(reason);
    expect(screen.getByRole("button", { name: "Voice input" })).toBeInTheDocument();
    expect(model.requests).toEqual([]);
  });

  it("dictates a question that is answered like a typed one", async () => {
    localStorage.setItem("Talvero_api_enabled", "true");
    const microphone = fakeHostMicrophone(host());
    host().answer("transcribe_audio", {
      success: true,
      transcription: "Who should I call first?",
      error: null,
    });
    model.answer("Start with the warmest lead.");
    await renderPage();

    fireEvent.click(screen.getByRole("button", { name: "Voice input" }));
    await waitFor(() => expect(microphone.isRecording()).toBe(true));
    fireEvent.click(screen.getByRole("button", { name: /Send to AI/ }));

    expect(
      await screen.findByText("Start with the warmest lead.", {}, { timeout: 5000 }),
    ).toBeInTheDocument();
    expect(model.requests.map(({ userMessage }) => userMessage)).toEqual(["Who should I call first?"]);
  });

  it("without a speech provider says so, and records nothing", async () => {
    model.failOutright();
    const microphone = fakeHostMicrophone(host());
    await renderPage();

    fireEvent.click(screen.getByRole("button", { name: "Voice input" }));

    expect(await screen.findByText("Speech Provider Required", {}, { timeout: 5000 })).toBeInTheDocument();
    expect(
      screen.getByText("Configure a speech provider in settings to enable voice input."),
    ).toBeInTheDocument();
    expect(microphone.starts).toEqual([]);
  });

  it("disables the attachments button without image support", async () => {
    localStorage.setItem("supports_images", "false");
    await renderPage();
    const button = screen.getByRole("button", { name: "Attach images" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("title", "Image upload not supported by current AI provider");
  });

  it("lists attached images up to the limit, and says so at it", async () => {
    model.failOutright(); // the hosted model chosen in these tests takes no images
    await renderPage();
    const images = Array.from(
      { length: 6 },
      (_, index) => new File(["x"], `slide${index}.png`, { type: "image/png" }),
    );
    fireEvent.change(screen.getByTestId("image-file-input"), { target: { files: images } });
    await waitFor(() => expect(screen.getByRole("button", { name: "Attach images" })).toHaveTextContent("6"));

    fireEvent.click(screen.getByRole("button", { name: "Attach images" }));

    expect(await screen.findByText("Attached Images (6/6)", {}, { timeout: 5000 })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: /Add More \(6 max\)/ })).toBeDisabled();
    expect(screen.getAllByRole("button", { name: "Remove image" })).toHaveLength(6);
    fireEvent.click(screen.getByRole("button", { name: /Remove All/ }));
    await waitFor(() => expect(screen.queryByText("Attached Images (6/6)")).not.toBeInTheDocument());
  });
});
