import { invoke } from "@/platform/invoke";

export const AnalyticsEvents = {
  APP_STARTED: "app_started",
} as const;

type AnalyticsProperties = Record<string, unknown>;
type Capture = (event: string, properties: AnalyticsProperties) => void;

/** The settings the host's analytics plugin holds; the project key is a deployment setting, empty by default. */
interface AnalyticsConfig {
  apiKey: string;
  apiHost: string;
  options?: Record<string, unknown>;
}

let client: Promise<Capture | null> | null = null;

async function setUpClient(): Promise<Capture | null> {
  const { apiKey, apiHost, options } = await invoke<AnalyticsConfig>("plugin:posthog|get_config");
  // Without a project key nothing is sent, and the analytics library is not even loaded.
  if (!apiKey) return null;
  const { default: posthog } = await import("posthog-js");
  posthog.init(apiKey, { api_host: apiHost, ...options });
  const distinctId = await invoke<string>("plugin:posthog|get_distinct_id");
  if (distinctId) posthog.identify(distinctId);
  return (event, properties) => posthog.capture(event, properties);
}

/** Captures one event once the client is set up; a failure is only noted, never passed on. */
export async function trackEvent(event: string, properties: AnalyticsProperties = {}): Promise<void> {
  try {
    client ??= setUpClient();
    const capture = await client;
    capture?.(event, properties);
  } catch (error) {
    // Forget the failed set-up, so that a later event tries again.
    client = null;
    console.debug("Analytics event failed:", event, error);
  }
}

export function trackAppStarted(version: string): Promise<void> {
  // The browser's own platform text ("Linux x86_64", "MacIntel"), not the app's reading of it.
  return trackEvent(AnalyticsEvents.APP_STARTED, { app_version: version, platform: navigator.platform });
}
