import { getAnalyticsConfig, getDistinctId } from "@/platform/analytics";

export const AnalyticsEvents = {
  APP_STARTED: "app_started",
} as const;

type AnalyticsProperties = Record<string, unknown>;
type Capture = (event: string, properties: AnalyticsProperties) => void;

let client: Promise<Capture | null> | null = null;

async function setUpClient(): Promise<Capture | null> {
  const { apiKey, apiHost, options } = await getAnalyticsConfig();
  // The project key is a deployment setting, empty by default. Without it nothing is sent, and the
  // analytics library is not even loaded.
  if (!apiKey) return null;
  const { default: posthog } = await import("posthog-js");
  posthog.init(apiKey, { api_host: apiHost, ...options });
  const distinctId = await getDistinctId();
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
