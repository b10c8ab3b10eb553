import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { FakeHost } from "@test/fakeHost";
import { installFakeHost } from "@test/installFakeHost";

const posthog = vi.hoisted(() => ({ init: vi.fn(), identify: vi.fn(), capture: vi.fn() }));
vi.mock("posthog-js", () => ({ default: posthog }));

let host: FakeHost;
let removeHost: () => void;

// The client sets itself up once per page, so each test loads the module afresh.
async function analytics() {
  vi.resetModules();
  return import("@/core/analytics");
}

beforeEach(() => {
  host = new FakeHost().answer("plugin:posthog|get_distinct_id", "machine-hash");
  removeHost = installFakeHost(host, "main");
});

afterEach(() => {
  removeHost();
  vi.clearAllMocks();
  vi.restoreAllMocks();
});

describe("product analytics", () => {
  it("sends nothing, and loads no client, while the project key is empty", async () => {
    host.answer("plugin:posthog|get_config", { apiKey: "", apiHost: "https://eu.example", options: {} });
    const { trackAppStarted, trackEvent } = await analytics();
    await trackAppStarted("0.1.9");
    await trackEvent("other");
    expect(host.callsOf("plugin:posthog|get_config")).toHaveLength(1);
    expect(host.callsOf("plugin:posthog|get_distinct_id")).toHaveLength(0);
    expect(posthog.init).not.toHaveBeenCalled();
    expect(posthog.capture).not.toHaveBeenCalled();
  });

  it("with a key, sets the client up once, identifies the machine and captures the start event", async () => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    host.answer("plugin:posthog|get_config", {
      apiKey: "phc_1",
      apiHost: "https://eu.example",
      options: { autocapture: false },
    });
    const { trackAppStarted, trackEvent } = await analytics();
    await Promise.all([trackAppStarted("0.1.9"), trackEvent("settings_opened")]);
    expect(posthog.init).toHaveBeenCalledExactlyOnceWith("phc_1", {
      api_host: "https://eu.example",
      autocapture: false,
    });
    expect(posthog.identify).toHaveBeenCalledWith("machine-hash");
    expect(posthog.capture.mock.calls).toEqual([
      ["app_started", { app_version: "0.1.9", platform: "Linux x86_64" }],
      ["settings_opened", {}],
    ]);
  });

  it("notes a failed set-up without passing it on, and tries again at the next event", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    host.fail("plugin:posthog|get_config", "Command plugin:posthog|get_config not allowed by ACL");
    const { trackEvent } = await analytics();
    await expect(trackEvent("app_started")).resolves.toBeUndefined();
    expect(debug).toHaveBeenCalledWith(
      "Analytics event failed:",
      "app_started",
      "Command plugin:posthog|get_config not allowed by ACL",
    );
    host.answer("plugin:posthog|get_config", { apiKey: "phc_1", apiHost: "", options: {} });
    await trackEvent("app_started");
    expect(posthog.capture).toHaveBeenCalledOnce();
  });
});
