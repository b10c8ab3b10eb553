import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { NO_URL } from "@/ai/curl/validateCurlCommand";
import { SttProviderCatalog } from "@/ai/providers/sttProviderCatalog";
import { DevSpacePage } from "@/ai/settings/DevSpacePage";
import { AppProvider } from "@/core/AppProvider";
import { answerAppStart } from "@test/appHost";
import type { CommandArgs } from "@test/fakeHost";
import { PAGE_TEST } from "@test/pageTest";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest("dashboard");
let keychain: Map<string, string>;

const CUSTOM_URL = "https://stt.example/v1/listen";
const CUSTOM = {
  id: "custom-stt-1",
  curl: `curl ${CUSTOM_URL} -H "Authorization: Bearer {{API_KEY}}" -F file={{AUDIO}}`,
  responseContentPath: "text",
  streaming: false,
  isCustom: true,
};

beforeEach(() => {
  localStorage.clear();
  keychain = answerAppStart(host());
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

async function renderPage() {
  render(
    <AppProvider>
      <DevSpacePage />
    </AppProvider>,
  );
  await waitFor(() => expect(host().callsOf("get_app_version").length).toBeGreaterThan(0));
}

const section = (id: string) => {
  const found = document.getElementById(id);
  if (!found) throw new Error(`no section ${id}`);
  return within(found);
};

/** The provider drop-down of a section: the last one there (the custom form's auto-fill comes first). */
async function choose(sectionId: string, option: string) {
  const selects = section(sectionId).getAllByRole("combobox");
  await userEvent.click(selects.at(-1) as HTMLElement);
  await userEvent.click(await screen.findByRole("option", { name: option }));
}

/** One change event with the whole text, as a paste gives: key by key would store every prefix. */
async function typeInto(field: HTMLElement, text: string) {
  field.focus();
  await userEvent.paste(text);
}

const storedSelection = (key: string) => JSON.parse(localStorage.getItem(key) ?? "null") as unknown;
const storedCustom = () =>
  JSON.parse(localStorage.getItem("curl_custom_speech_providers") ?? "[]") as unknown[];

describe("provider settings", PAGE_TEST, () => {
  it("stores the chosen provider's key in the keychain, its other variables in the record, and drops both on a change", async () => {
    await renderPage();
    const chat = section("ai-providers");
    await choose("ai-providers", "openai");
    expect(
      chat.getByText("Method: POST, Endpoint: https://api.openai.com/v1/chat/completions"),
    ).toBeInTheDocument();
    expect(
      chat.getByText(
        "Enter your openai API key to authenticate and access AI models. Your key is stored locally and never shared.",
      ),
    ).toBeInTheDocument();
    expect(chat.getByText(/stays in that command/)).toBeInTheDocument();
    expect(chat.getByRole("button", { name: "Submit API Key" })).toBeDisabled();

    await typeInto(chat.getByLabelText("AI API Key"), "sk-1");
    await typeInto(chat.getByPlaceholderText("Enter openai model"), "gpt-x");
    await waitFor(() => expect(keychain.get("curl_selected_ai_provider.api_key")).toBe("sk-1"));
    await waitFor(() =>
      expect(storedSelection("curl_selected_ai_provider")).toEqual({
        provider: "openai",
        variables: { api_key: "", model: "gpt-x" },
      }),
    );
    expect(chat.getByText("MODEL")).toBeInTheDocument();
    expect(chat.getByText("add your preferred model for openai")).toBeInTheDocument();

    await choose("ai-providers", "claude");
    await waitFor(() =>
      expect(storedSelection("curl_selected_ai_provider")).toEqual({ provider: "claude", variables: {} }),
    );
    expect(chat.getByLabelText("AI API Key")).toHaveValue("");
    expect(chat.getByPlaceholderText("Enter claude model")).toHaveValue("");
    await waitFor(() => expect(keychain.has("curl_selected_ai_provider.api_key")).toBe(false));
  });

  it("removes a typed key with its button", async () => {
    await renderPage();
    await choose("stt-providers", "openai-whisper");
    const speech = section("stt-providers");
    await typeInto(speech.getByLabelText("STT API Key"), "sk-2");
    await waitFor(() => expect(keychain.get("curl_selected_stt_provider.api_key")).toBe("sk-2"));
    await userEvent.click(speech.getByRole("button", { name: "Remove API Key" }));
    expect(speech.getByLabelText("STT API Key")).toHaveValue("");
    await waitFor(() => expect(keychain.has("curl_selected_stt_provider.api_key")).toBe(false));
  });

  it("shows why the keychain refused a key, keeps it out of the record, and clears the message once a key is kept", async () => {
    const NO_KEYRING = "No Secret Service (GNOME Keyring, KWallet or KeePassXC) answers on the session bus";
    host().fail("plugin:keychain|save_item", NO_KEYRING);
    await renderPage();
    await choose("ai-providers", "openai");
    const chat = section("ai-providers");
    await typeInto(chat.getByLabelText("AI API Key"), "sk-kept-nowhere");
    expect(await chat.findByRole("alert")).toHaveTextContent(NO_KEYRING);
    expect(localStorage.getItem("curl_selected_ai_provider")).not.toContain("sk-kept-nowhere");

    host().answer(
      "plugin:keychain|save_item",
      ({ key, password }: CommandArgs) => void keychain.set(key as string, password as string),
    );
    await typeInto(chat.getByLabelText("AI API Key"), "2");
    await waitFor(() => expect(chat.queryByRole("alert")).toBeNull());
    expect(keychain.get("curl_selected_ai_provider.api_key")).toBe("sk-kept-nowhere2");
  });

  it("lists a custom provider first, under its URL, and names it Custom Provider", async () => {
    localStorage.setItem("curl_custom_speech_providers", JSON.stringify([CUSTOM]));
    await renderPage();
    const speech = section("stt-providers");
    await userEvent.click(speech.getAllByRole("combobox").at(-1) as HTMLElement);
    const options = (await screen.findAllByRole("option")).map((option) => option.textContent);
    expect(options.slice(0, 3)).toEqual([CUSTOM_URL, "openai-whisper", "groq"]);
    await userEvent.click(screen.getByRole("option", { name: CUSTOM_URL }));
    expect(
      speech.getByText(
        "Enter your Custom Provider API key to authenticate and access STT models. Your key is stored locally and never shared.",
      ),
    ).toBeInTheDocument();
    expect(speech.getByText(`Method: POST, Endpoint: ${CUSTOM_URL}`)).toBeInTheDocument();
  });
});

describe("custom speech providers", PAGE_TEST, () => {
  async function openForm() {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Add Custom STT Provider" }));
  }

  async function fill(curl: string, path: string) {
    const field = screen.getByLabelText("Curl Command");
    await userEvent.clear(field);
    if (curl) await typeInto(field, curl);
    const pathField = screen.getByPlaceholderText("text");
    await userEvent.clear(pathField);
    if (path) await typeInto(pathField, path);
  }

  it.each([
    [
      "a template without {{AUDIO}}",
      "curl https://stt.example -F file=x",
      "text",
      "cURL command must contain {{AUDIO}}.",
    ],
    ["a template without a URL", "curl -F file={{AUDIO}}", "text", NO_URL],
    [
      "a template that does not start with curl",
      "wget {{AUDIO}}",
      "text",
      "The command must start with 'curl'.",
    ],
    [
      "a blank response path",
      "curl -sS https://stt.example -F file={{AUDIO}}",
      "",
      "Response content path is required",
    ],
  ])("refuses %s and keeps the form open", async (_case, curl, path, message) => {
    await openForm();
    await fill(curl, path);
    await userEvent.click(screen.getByRole("button", { name: /Provider$|^Invalid cURL/ }));
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(storedCustom()).toEqual([]);
    if (message !== "Response content path is required") {
      expect(screen.getByRole("button", { name: "Invalid cURL, try again" })).toBeInTheDocument();
    }
  });

  it("saves a template read with -sS as a new provider, and auto-fill always saves a new entry without streaming", async () => {
    vi.spyOn(Date, "now").mockReturnValue(1_700_000_000_000);
    await openForm();
    await fill("curl -sS https://stt.example/a -F file={{AUDIO}}", "text");
    await userEvent.click(screen.getByRole("button", { name: "Save Provider" }));
    await waitFor(() => expect(storedCustom()).toHaveLength(1));
    expect(screen.getByText("https://stt.example/a")).toBeInTheDocument();
    expect(screen.queryByLabelText("Curl Command")).not.toBeInTheDocument();

    vi.spyOn(Date, "now").mockReturnValue(1_700_000_000_500);
    await userEvent.click(screen.getByRole("button", { name: "Add Custom STT Provider" }));
    expect(screen.getByLabelText("Curl Command")).toHaveValue("");
    const [autoFill] = section("stt-providers").getAllByRole("combobox");
    await userEvent.click(autoFill as HTMLElement);
    await userEvent.click(await screen.findByRole("option", { name: "groq" }));
    expect(screen.getByLabelText("Curl Command")).toHaveValue(
      SttProviderCatalog.find((provider) => provider.id === "groq")?.curl,
    );
    await userEvent.click(screen.getByRole("button", { name: "Save Provider" }));
    await waitFor(() => expect(storedCustom()).toHaveLength(2));
    expect(storedCustom()[1]).toMatchObject({
      id: "custom-stt-1700000000500",
      streaming: false,
      isCustom: true,
    });
    expect(storedCustom()[1]).not.toHaveProperty("name");
  });

  it("edits a provider: a second click on edit closes the form, and Add reopens the same edit after Cancel", async () => {
    localStorage.setItem("curl_custom_speech_providers", JSON.stringify([CUSTOM]));
    await renderPage();
    await screen.findByText(CUSTOM_URL);
    await userEvent.click(screen.getByRole("button", { name: "Edit Provider" }));
    expect(screen.getByText("Edit STT Provider")).toBeInTheDocument();
    expect(screen.getByLabelText("Curl Command")).toHaveValue(CUSTOM.curl);
    await userEvent.click(screen.getByRole("button", { name: "Edit Provider" }));
    expect(screen.queryByLabelText("Curl Command")).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Edit Provider" }));
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await userEvent.click(screen.getByRole("button", { name: "Add Custom STT Provider" }));
    expect(screen.getByText("Edit STT Provider")).toBeInTheDocument();
    await fill(CUSTOM.curl, "results.text");
    await userEvent.click(screen.getByRole("button", { name: "Update Provider" }));
    await waitFor(() => expect(storedCustom()).toEqual([{ ...CUSTOM, responseContentPath: "results.text" }]));
    expect(screen.getByText("Response Path: results.text • Streaming: No")).toBeInTheDocument();
  });

  it("deletes a provider after confirmation", async () => {
    localStorage.setItem("curl_custom_speech_providers", JSON.stringify([CUSTOM]));
    await renderPage();
    await screen.findByText(CUSTOM_URL);
    await userEvent.click(screen.getByRole("button", { name: "Delete Provider" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Delete Custom STT Provider")).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(screen.queryByText(CUSTOM_URL)).not.toBeInTheDocument());
    expect(storedCustom()).toEqual([]);
  });
});
