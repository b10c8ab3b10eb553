import { fetch as hostFetch } from "@/platform/http";

/**
 * Sends a provider request: addresses that contain "http" from the web view itself (subject to the provider's
 * CORS answer), any other through the host's HTTP plugin, which allows only http and https addresses.
 */
export function providerFetch(url: string, init: RequestInit): Promise<Response> {
  return url.includes("http") ? globalThis.fetch(url, init) : hostFetch(url, init);
}
