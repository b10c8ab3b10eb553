import { invoke } from "@/platform/invoke";

/** The product-analytics settings the host was built with; an empty `apiKey` means nothing is ever sent. */
export interface AnalyticsConfig {
  apiKey: string;
  apiHost: string;
  /** Options for the analytics web client, in its own option names. */
  options: Record<string, unknown>;
}

export function getAnalyticsConfig(): Promise<AnalyticsConfig> {
  return invoke<AnalyticsConfig>("plugin:posthog|get_config");
}

/** The anonymous identifier of this installation, kept by the host across starts. */
export function getDistinctId(): Promise<string> {
  return invoke<string>("plugin:posthog|get_distinct_id");
}
