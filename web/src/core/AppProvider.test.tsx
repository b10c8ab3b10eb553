import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useApp } from "@/core/useApp";
import { answerAppStart } from "@test/appHost";
import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";
import { renderAppProvider } from "@test/renderAppProvider";

const posthog = vi.hoisted(() => ({ init: vi.fn(), identify: vi.fn(), capture: vi.fn() }));
vi.mock("posthog-js", () => ({ default: posthog }));

const DEFAULT_PREFERENCES = {
  appIcon: { isVisible: true },
  alwaysOnTop: { isEnabled: false },
  autostart: { isEnabled: true },
  cursor: { type: "invisible" },
};

// A custom chat template without a place for images, and one speech template written with the older
// audio placeholder.
const TEXT_ONLY = {
  id: "local-text",
  curl: "curl http://127.0.0.1:9/v1/chat -H 'Authorization: Bearer {{API_KEY}}' -d '{\"q\":\"{{TEXT}}\"}'",
  responseContentPath: "text",
  streaming: false,
};
const OLD_STT = {
  id: "custom-stt-1",
  curl: 'curl http://127.0.0.1:9/stt -d \'{"audio":"{{AUDIO_BASE64}}"}\'',
  responseContentPath: "text",
  streaming: false,
};

let host: FakeHost;
let removeHost: (() => void) | undefined;

beforeEach(() => {
  host = new FakeHost();
  answerAppStart(host);
});

afterEach(() => {
  removeHost?.();
  removeHost = undefined;
  localStorage.clear();
  vi.restoreAllMocks();
  vi.clearAllMocks();
  document.documentElement.style.removeProperty("--cursor-type");
});

function store(entries: Record<string, unknown>) {
  for (const [key, value] of Object.entries(entries))
    localStorage.setItem(key, typeof value === "string" ? value : JSON.stringify(value));
}

function stored(key: string): unknown {
  const text = localStorage.getItem(key);
  return text === null ? null : JSON.parse(text);
}

/** Opens a window with this label on the fake host and waits until its start sequence has settled. */
async function openWindow(label = "main") {
  removeHost?.();
  removeHost = installFakeHost(host, label);
  const rendered = await renderAppProvider(host);
  await settle();
  return rendered;
}

/** Lets every pending host answer and the renders it causes run. */
async function settle() {
  for (let round = 0; round < 5; round++) await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

function fromOtherWindow(key: string, newValue: string | null) {
  act(() => void window.dispatchEvent(new StorageEvent("storage", { key, newValue })));
}

function argsOf(cmd: string) {
  return host.callsOf(cmd).map((call) => call.args);
}

describe("start sequence", () => {
  it("at the first launch sends the defaults, turns launch at login on and stores the preferences", async () => {
    await openWindow();
    expect(host.calls[0]).toMatchObject({ window: "main", cmd: "update_shortcuts" });
    const config = argsOf("update_shortcuts")[0]?.config as { bindings: Record<string, { key: string }> };
    expect(config.bindings.toggle_window?.key).toBe("ctrl+backslash");
    expect(config.bindings.move_window?.key).toBe("ctrl");
    expect(argsOf("set_app_icon_visibility")[0]).toEqual({ visible: true });
    expect(argsOf("set_always_on_top")[0]).toEqual({ enabled: false });
    expect(host.callsOf("plugin:autostart|enable")).toHaveLength(1);
    expect(host.callsOf("plugin:autostart|disable")).toHaveLength(0);
    expect(stored("customizable")).toEqual(DEFAULT_PREFERENCES);
    expect(localStorage.getItem("autostart_initialized")).toBe("true");
  });

  it("makes no launch-at-login call at a later launch", async () => {
    store({ autostart_initialized: "true", customizable: DEFAULT_PREFERENCES });
    await openWindow();
    expect(host.callsOf("plugin:autostart|enable")).toHaveLength(0);
  });

  it("follows a stored preference to start at login or not, and retries a failed first call at the next start", async () => {
    store({ customizable: { ...DEFAULT_PREFERENCES, autostart: { isEnabled: false } } });
    host.fail("plugin:autostart|disable", "Failed to remove the entry");
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    const first = await openWindow();
    expect(debug).toHaveBeenCalledWith("Autostart initialization skipped:", "Failed to remove the entry");
    expect(localStorage.getItem("autostart_initialized")).toBeNull();
    first.view.unmount();

    host.answer("plugin:autostart|disable", null);
    await openWindow();
    expect(host.callsOf("plugin:autostart|disable")).toHaveLength(2);
    expect(localStorage.getItem("autostart_initialized")).toBe("true");
  });

  it("shows the icon first, then applies a stored record that lacks members, and completes the record", async () => {
    store({ customizable: { appIcon: { isVisible: false } } });
    await openWindow();
    expect(argsOf("set_app_icon_visibility").map((args) => args.visible)).toEqual([true, false]);
    expect(stored("customizable")).toEqual({ ...DEFAULT_PREFERENCES, appIcon: { isVisible: false } });
    expect(host.callsOf("plugin:autostart|enable")).toHaveLength(1);
  });

  it("sends no analytics while the project key is empty", async () => {
    await openWindow();
    expect(host.callsOf("plugin:posthog|get_distinct_id")).toHaveLength(0);
    expect(posthog.init).not.toHaveBeenCalled();
    expect(posthog.capture).not.toHaveBeenCalled();
  });

  it("sends no start event when the version cannot be read", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    host.fail("get_app_version", "Command get_app_version not found");
    await openWindow();
    expect(debug).toHaveBeenCalledWith("Failed to track app start:", "Command get_app_version not found");
    expect(host.callsOf("plugin:posthog|get_config")).toHaveLength(0);
  });

  it("hides the app icon on the host's request only while the preference says hidden", async () => {
    store({ customizable: { ...DEFAULT_PREFERENCES, appIcon: { isVisible: false } } });
    await openWindow();
    host.calls.length = 0;
    host.emit("handle-app-icon-on-hide");
    host.emit("handle-app-icon-on-show");
    await settle();
    expect(argsOf("set_app_icon_visibility")).toEqual([{ visible: false }, { visible: true }]);
  });
});

describe("loadData", () => {
  it("reads the screenshot configuration with its defaults and keeps it when the text is damaged", async () => {
    store({ screenshot_config: { mode: "", autoPrompt: "" } });
    const window = await openWindow();
    expect(window.app.screenshotConfiguration).toEqual({
      mode: "manual",
      autoPrompt: "Analyze this screenshot and provide insights",
      enabled: false,
    });

    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    store({ screenshot_config: "{damaged" });
    await act(() => window.app.loadData());
    expect(warn).toHaveBeenCalledWith("Failed to parse screenshot configuration", expect.any(SyntaxError));
    expect(window.app.screenshotConfiguration.mode).toBe("manual");
  });

  it("offers custom providers after the built-in ones: unreadable ones dropped, old audio placeholders renamed", async () => {
    store({
      curl_custom_ai_providers: [
        TEXT_ONLY,
        { ...TEXT_ONLY, id: "broken", curl: "curl not-a-url" },
        { id: "no-template" },
      ],
      curl_custom_speech_providers: [OLD_STT],
    });
    const { app } = await openWindow();
    expect(app.customAiProviders.map((provider) => provider.id)).toEqual(["local-text"]);
    expect(app.allAiProviders.at(-1)).toMatchObject({ id: "local-text", isCustom: true });
    expect(app.allAiProviders[0]?.id).toBe("openai");
    expect(app.customSttProviders).toEqual([
      { ...OLD_STT, curl: OLD_STT.curl.replace("AUDIO_BASE64", "AUDIO"), isCustom: true },
    ]);
    expect(app.allSttProviders.at(-1)?.id).toBe("custom-stt-1");
  });

  it("keeps the current selection when a stored one is damaged, and says which", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    store({
      curl_selected_ai_provider: "{damaged",
      curl_selected_stt_provider: { provider: "groq", variables: { model: "whisper-large-v3" } },
    });
    const window = await openWindow();
    expect(window.app.selectedSttProvider).toEqual({
      provider: "groq",
      variables: { model: "whisper-large-v3" },
    });
    act(() => window.app.onSetSelectedAIProvider({ provider: "claude", variables: { model: "opus" } }));
    await settle();

    store({ curl_selected_ai_provider: "[1,2]", curl_selected_stt_provider: "not json" });
    await act(() => window.app.loadData());
    expect(window.app.selectedAIProvider).toEqual({ provider: "claude", variables: { model: "opus" } });
    expect(window.app.selectedSttProvider.provider).toBe("groq");
    expect(warn.mock.calls.map(([text]) => text as string)).toEqual([
      "Failed to parse selected AI provider",
      "Failed to parse selected AI provider",
      "Failed to parse selected STT provider",
    ]);
  });

  it("reads the hosted switch only when stored, and the audio devices only when they parse", async () => {
    const devices = { input: { id: "mic", name: "Mic" }, output: { id: "sink", name: "Speakers" } };
    store({ Talvero_api_enabled: "true", selected_audio_devices: devices });
    const window = await openWindow();
    expect(window.app.TalveroApiEnabled).toBe(true);
    expect(window.app.selectedAudioDevices).toEqual(devices);

    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    localStorage.removeItem("Talvero_api_enabled");
    store({ selected_audio_devices: "{damaged" });
    await act(() => window.app.loadData());
    expect(window.app.TalveroApiEnabled).toBe(true);
    expect(window.app.selectedAudioDevices).toEqual(devices);
    expect(warn).toHaveBeenCalledWith("Failed to parse selected audio devices", expect.any(SyntaxError));
  });

  it.each([
    ["an empty object", {}],
    ["a choice without its output", { input: { id: "mic", name: "Mic" } }],
    ["a device id that is no text", { input: { id: 1, name: "Mic" }, output: { id: "", name: "" } }],
    ["a list", []],
  ])("reads a stored audio-device choice of another shape, %s, as none", async (_case, devices) => {
    store({ selected_audio_devices: devices });
    const { app } = await openWindow();
    expect(app.selectedAudioDevices).toEqual({ input: { id: "", name: "" }, output: { id: "", name: "" } });
  });

  it("starts with no audio devices, silently, when the stored choice is damaged", async () => {
    store({ selected_audio_devices: "{damaged" });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const { app } = await openWindow();
    expect(app.selectedAudioDevices).toEqual({ input: { id: "", name: "" }, output: { id: "", name: "" } });
    // The warning comes from the load that follows the first render, not from the first render itself.
    expect(warn).toHaveBeenCalledTimes(1);
  });
});

describe("storage events from another window", () => {
  it.each([
    "curl_custom_ai_providers",
    "curl_selected_ai_provider",
    "curl_custom_speech_providers",
    "curl_selected_stt_provider",
    "system_prompt",
    "screenshot_config",
    "customizable",
    "selected_audio_devices",
  ])("%s makes the window read its stored settings again", async (key) => {
    const window = await openWindow();
    store({ screenshot_config: { mode: "auto", autoPrompt: "Summarise", enabled: true } });
    fromOtherWindow(key, "changed");
    await settle();
    expect(window.app.screenshotConfiguration.mode).toBe("auto");
  });

  it.each(["Talvero_api_enabled", "theme", "shortcuts", null])("%s is ignored", async (key) => {
    const window = await openWindow();
    store({ screenshot_config: { mode: "auto", autoPrompt: "Summarise", enabled: true } });
    fromOtherWindow(key as string, "true");
    await settle();
    expect(window.app.screenshotConfiguration.mode).toBe("manual");
  });

  it("supports_images sets the flag without storing it again, and its removal changes nothing", async () => {
    const window = await openWindow();
    expect(window.app.supportsImages).toBe(true);
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    fromOtherWindow("supports_images", "false");
    expect(window.app.supportsImages).toBe(false);
    fromOtherWindow("supports_images", null);
    expect(window.app.supportsImages).toBe(false);
    await settle();
    expect(setItem).not.toHaveBeenCalled();
  });
});

describe("image support", () => {
  it.each([
    ["a template with a place for images", "openai", true],
    ["a template without one", "local-text", false],
    ["no selection", "", true],
    ["a provider that no longer exists", "gone", true],
  ])("with the hosted service off, %s gives %s, stored", async (_case, provider, expected) => {
    store({
      curl_custom_ai_providers: [TEXT_ONLY],
      curl_selected_ai_provider: { provider, variables: {} },
    });
    const { app } = await openWindow();
    expect(app.supportsImages).toBe(expected);
    expect(localStorage.getItem("supports_images")).toBe(String(expected));
  });

  it.each([
    ["a model taking images", { selected_Talvero_model: '{"id":"m","modality":"text,image"}' }, true],
    ["a text model", { selected_Talvero_model: '{"id":"m","modality":"text"}' }, false],
    ["a model without modality", { selected_Talvero_model: '{"id":"m"}' }, false],
    ["no chosen model", { selected_Talvero_model: null }, false],
    ["an unreadable model", { selected_Talvero_model: "{damaged" }, false],
    ["a failing credential file", new Error("Failed to parse storage file: x"), false],
  ])("with the hosted service on, %s gives %s", async (_case, answer, expected) => {
    store({ Talvero_api_enabled: "true", supports_images: String(!expected) });
    host.answer("secure_storage_get", () => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const { app } = await openWindow();
    expect(app.supportsImages).toBe(expected);
    expect(localStorage.getItem("supports_images")).toBe(String(expected));
  });

  it("follows the selected provider and the hosted switch, logging a failed model check", async () => {
    store({ curl_custom_ai_providers: [TEXT_ONLY] });
    const window = await openWindow();
    act(() => window.app.onSetSelectedAIProvider({ provider: "local-text", variables: {} }));
    expect(window.app.supportsImages).toBe(false);

    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    host.fail("secure_storage_get", "Failed to read storage file: denied");
    await act(() => window.app.setTalveroApiEnabled(true));
    await settle();
    expect(localStorage.getItem("Talvero_api_enabled")).toBe("true");
    expect(window.app.supportsImages).toBe(false);
    expect(debug).toHaveBeenCalledWith(
      "Failed to check Talvero model image support:",
      "Failed to read storage file: denied",
    );

    await act(() => window.app.setTalveroApiEnabled(false));
    await settle();
    expect(localStorage.getItem("Talvero_api_enabled")).toBe("false");
    expect(window.app.supportsImages).toBe(false);
    act(() => window.app.onSetSelectedAIProvider({ provider: "openai", variables: {} }));
    expect(window.app.supportsImages).toBe(true);
  });
});

describe("provider selection", () => {
  it("refuses an unknown id, changing neither the selection nor the image flag", async () => {
    store({ curl_custom_ai_providers: [TEXT_ONLY] });
    const window = await openWindow();
    act(() => window.app.onSetSelectedAIProvider({ provider: "local-text", variables: {} }));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    act(() => window.app.onSetSelectedAIProvider({ provider: "nope", variables: {} }));
    act(() => window.app.onSetSelectedSttProvider({ provider: "nope", variables: {} }));
    expect(window.app.selectedAIProvider.provider).toBe("local-text");
    expect(window.app.supportsImages).toBe(false);
    expect(warn.mock.calls).toEqual([["Invalid AI provider ID: nope"], ["Invalid STT provider ID: nope"]]);
  });

  it("never stores an empty selection, so the stored choice returns at the next load", async () => {
    const window = await openWindow();
    act(() => window.app.onSetSelectedSttProvider({ provider: "groq", variables: { model: "w" } }));
    await settle();
    act(() => window.app.onSetSelectedSttProvider({ provider: "", variables: {} }));
    await settle();
    expect(stored("curl_selected_stt_provider")).toEqual({ provider: "groq", variables: { model: "w" } });
    await act(() => window.app.loadData());
    expect(window.app.selectedSttProvider.provider).toBe("groq");
  });
});

describe("toggles", () => {
  it.each([
    [
      "toggleAppIconVisibility",
      "set_app_icon_visibility",
      { visible: false },
      "appIcon",
      { isVisible: false },
    ],
    ["toggleAlwaysOnTop", "set_always_on_top", { enabled: true }, "alwaysOnTop", { isEnabled: true }],
  ] as const)(
    "%s stores the preference and keeps it when the host call fails",
    async (toggle, cmd, args, member, value) => {
      const window = await openWindow();
      const error = vi.spyOn(console, "error").mockImplementation(() => {});
      host.fail(cmd, "no window");
      await act(() => window.app[toggle](Object.values(args)[0] as boolean));
      expect(host.callsOf(cmd).at(-1)?.args).toEqual(args);
      expect((stored("customizable") as Record<string, unknown>)[member]).toEqual(value);
      expect(window.app.customizable[member]).toEqual(value);
      expect(error).toHaveBeenCalledWith(
        toggle === "toggleAlwaysOnTop"
          ? "Failed to toggle always on top:"
          : "Failed to toggle app icon visibility:",
        "no window",
      );
    },
  );

  it("turns launch at login off, and back when the host fails to", async () => {
    const window = await openWindow();
    await act(() => window.app.toggleAutostart(false));
    expect(host.callsOf("plugin:autostart|disable")).toHaveLength(1);
    expect(window.app.customizable.autostart.isEnabled).toBe(false);

    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    host.fail("plugin:autostart|enable", "Failed to create the entry");
    await act(() => window.app.toggleAutostart(true));
    expect(error).toHaveBeenCalledWith("Failed to toggle autostart:", "Failed to create the entry");
    expect((stored("customizable") as typeof DEFAULT_PREFERENCES).autostart).toEqual({ isEnabled: false });
    expect(window.app.customizable.autostart.isEnabled).toBe(false);
  });

  it("stores the cursor type and sets the page's cursor variable", async () => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue("MacIntel");
    const window = await openWindow("main");
    expect(document.documentElement.style.getPropertyValue("--cursor-type")).toBe("none");
    act(() => window.app.setCursorType("auto"));
    await settle();
    expect(document.documentElement.style.getPropertyValue("--cursor-type")).toBe("auto");
    expect((stored("customizable") as typeof DEFAULT_PREFERENCES).cursor).toEqual({ type: "auto" });
    expect(window.app.customizable.cursor.type).toBe("auto");
  });
});

describe("useApp", () => {
  it("throws outside an AppProvider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useApp())).toThrow("useApp must be used within a AppProvider");
  });
});
