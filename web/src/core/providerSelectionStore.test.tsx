import { act, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { fetchAIResponse } from "@/ai/chat/fetchAIResponse";
import { isSecretVariable } from "@/core/providerSecrets";
import { createProviderSelectionStore, secretItem } from "@/core/providerSelectionStore";
import { answerAppStart } from "@test/appHost";
import { type CommandArgs, FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { answerHttpPlugin } from "@test/hostHttpPlugin";
import { LoopbackProvider, replyJson, toLoopback } from "@test/loopbackProvider";
import { renderAppProvider } from "@test/renderAppProvider";

const API_KEY = "sk-live-4f9a2c";
const AI_KEY = "curl_selected_ai_provider";
const API_KEY_ITEM = secretItem("AI", "api_key");

let host: FakeHost;
let keychain: Map<string, string>;
let removeHost: () => void;

beforeEach(() => {
  host = new FakeHost();
  keychain = answerAppStart(host);
  removeHost = installFakeHost(host, "main");
});

afterEach(() => {
  removeHost();
  localStorage.clear();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function storedRecord(key = AI_KEY): unknown {
  return JSON.parse(localStorage.getItem(key) ?? "null");
}

/** Every text in local storage, to show that a secret is in none of them. */
function allStoredText(): string {
  return Object.keys(localStorage)
    .map((key) => `${key}=${localStorage.getItem(key)}`)
    .join("\n");
}

describe("isSecretVariable", () => {
  it.each([
    ["api_key", true],
    ["access_token", true],
    ["client_secret", true],
    ["password", true],
    ["auth_header", true],
    ["API_KEY", true],
    ["bearer", true],
    ["service_credentials", true],
    ["db_pass", true],
    ["user_pwd", true],
    ["access_id", true],
    ["session_id", true],
    ["cookie", true],
    ["model", false],
    ["region", false],
    ["temperature", false],
  ])("%s: %s", (name, secret) => expect(isSecretVariable(name)).toBe(secret));
});

describe("provider selection store", () => {
  it("keeps secrets in the keychain and the record's shape in local storage, and reads them back", async () => {
    const store = createProviderSelectionStore();
    await store.store("AI", { provider: "openai", variables: { api_key: API_KEY, model: "gpt-4o" } });
    expect(keychain.get(API_KEY_ITEM)).toBe(API_KEY);
    expect(storedRecord()).toEqual({ provider: "openai", variables: { api_key: "", model: "gpt-4o" } });
    expect(allStoredText()).not.toContain(API_KEY);

    // Another window, or the next launch.
    await expect(createProviderSelectionStore().load("AI")).resolves.toEqual({
      provider: "openai",
      variables: { api_key: API_KEY, model: "gpt-4o" },
    });
  });

  it("moves a secret found in the clear in an existing record into the keychain at the first load", async () => {
    localStorage.setItem(AI_KEY, JSON.stringify({ provider: "claude", variables: { api_key: API_KEY } }));
    const selection = await createProviderSelectionStore().load("AI");
    expect(selection?.variables.api_key).toBe(API_KEY);
    expect(keychain.get(API_KEY_ITEM)).toBe(API_KEY);
    expect(storedRecord()).toEqual({ provider: "claude", variables: { api_key: "" } });
  });

  it("leaves a clear secret where it is when the keychain cannot take it, rather than losing it", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host.fail("plugin:keychain|save_item", "The Secret Service is locked");
    const record = JSON.stringify({ provider: "claude", variables: { api_key: API_KEY, model: "opus" } });
    localStorage.setItem(AI_KEY, record);
    const store = createProviderSelectionStore();
    const selection = await store.load("AI");
    expect(selection?.variables.api_key).toBe(API_KEY);
    expect(localStorage.getItem(AI_KEY)).toBe(record);
    expect(error).toHaveBeenCalledWith(
      "Failed to move the AI provider's api_key into the keychain:",
      "The Secret Service is locked",
    );

    // A key typed now is never written to local storage in its place.
    await store.store("AI", { provider: "claude", variables: { api_key: "sk-new", model: "opus" } });
    expect(allStoredText()).not.toContain("sk-new");
    expect(error).toHaveBeenCalledWith(
      "Failed to store the AI provider's api_key in the keychain:",
      "The Secret Service is locked",
    );
  });

  it("does not write back secrets it has just read, nor remove one it could not read", async () => {
    keychain.set(API_KEY_ITEM, API_KEY);
    localStorage.setItem(AI_KEY, JSON.stringify({ provider: "openai", variables: { api_key: "" } }));
    const store = createProviderSelectionStore();
    const selection = await store.load("AI");
    host.calls.length = 0;
    await store.store("AI", selection!);
    expect(host.calls).toEqual([]);

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host.fail("plugin:keychain|get_item", "No Secret Service answered");
    const unread = createProviderSelectionStore();
    const blank = await unread.load("AI");
    expect(blank?.variables.api_key).toBe("");
    await unread.store("AI", blank!);
    expect(host.callsOf("plugin:keychain|remove_item")).toEqual([]);
    expect(keychain.get(API_KEY_ITEM)).toBe(API_KEY);
    expect(error).toHaveBeenCalledOnce();
  });

  it("removes secrets that are emptied or that the new provider no longer has", async () => {
    const store = createProviderSelectionStore();
    await store.store("STT", { provider: "a", variables: { api_key: "k1", auth_token: "t1" } });
    await store.store("STT", { provider: "a", variables: { api_key: "" } });
    expect([...keychain.keys()]).toEqual([]);
    expect(storedRecord("curl_selected_stt_provider")).toEqual({ provider: "a", variables: { api_key: "" } });
  });

  it("rewrites an unchanged record when only a secret changed, so that other windows hear of it", async () => {
    const store = createProviderSelectionStore();
    await store.store("AI", { provider: "openai", variables: { api_key: "old", model: "m" } });
    const removeItem = vi.spyOn(Storage.prototype, "removeItem");
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    await store.store("AI", { provider: "openai", variables: { api_key: "new", model: "m" } });
    expect(removeItem).toHaveBeenCalledWith(AI_KEY);
    expect(setItem).toHaveBeenCalledWith(
      AI_KEY,
      '{"provider":"openai","variables":{"api_key":"","model":"m"}}',
    );

    removeItem.mockClear();
    await store.store("AI", { provider: "openai", variables: { api_key: "new", model: "m2" } });
    expect(removeItem).not.toHaveBeenCalled();
  });

  it("lets a load that follows a store find the stored secret, however slow the keychain", async () => {
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    host.answer("plugin:keychain|save_item", async ({ key, password }: CommandArgs) => {
      await gate;
      keychain.set(key as string, password as string);
    });
    const store = createProviderSelectionStore();
    const storing = store.store("AI", { provider: "openai", variables: { api_key: API_KEY } });
    const loading = store.load("AI");
    release();
    await storing;
    await expect(loading).resolves.toEqual({ provider: "openai", variables: { api_key: API_KEY } });
  });
});

describe("a request after the secret split", () => {
  let provider: LoopbackProvider;
  beforeAll(async () => {
    provider = await LoopbackProvider.start();
  });
  afterAll(() => provider.close());

  async function openWindow() {
    const rendered = await renderAppProvider(host);
    return { view: rendered.view, app: () => rendered.app };
  }

  it("carries the key typed in one window, though no local storage holds it", async () => {
    const first = await openWindow();
    act(() =>
      first
        .app()
        .onSetSelectedAIProvider({ provider: "openai", variables: { api_key: API_KEY, model: "gpt-4o" } }),
    );
    await waitFor(() => expect(keychain.get(API_KEY_ITEM)).toBe(API_KEY));
    await waitFor(() => expect(localStorage.getItem(AI_KEY)).not.toBeNull());
    first.view.unmount();
    expect(allStoredText()).not.toContain(API_KEY);

    const second = await openWindow();
    await waitFor(() => expect(second.app().selectedAIProvider.variables.api_key).toBe(API_KEY));

    answerHttpPlugin(host, toLoopback(provider));
    provider.reply((_request, response) =>
      replyJson(response, 200, { choices: [{ message: { content: "Hello" } }] }),
    );
    const app = second.app();
    const pieces: string[] = [];
    for await (const piece of fetchAIResponse({
      provider: { ...app.allAiProviders[0]!, streaming: false },
      selectedProvider: app.selectedAIProvider,
      userMessage: "Hi",
    })) {
      pieces.push(piece);
    }
    expect(pieces.join("")).toBe("Hello");
    expect(provider.onlyRequest.headers.authorization).toBe(`Bearer ${API_KEY}`);
    second.view.unmount();
  });
});
