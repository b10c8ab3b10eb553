/** One chat or speech-to-text provider, described by a curl command with double-brace placeholders. */
export interface ProviderTemplate {
  /** Unique within its catalog; user-added speech providers get "custom-stt-" and the creation time in ms. */
  id: string;
  /** Display name; only the built-in speech entries carry one. */
  name?: string;
  /** The request template: a curl command line with placeholders such as "{{API_KEY}}". */
  curl: string;
  /** Where the answer text lies in the provider's JSON reply, such as "choices[0].message.content". */
  responseContentPath: string;
  /** True when the reply is a stream of server-sent events, false for one reply. */
  streaming: boolean;
  /** True on every user-added entry, absent on built-in ones. */
  isCustom?: boolean;
}

/** The user's choice of provider for one kind (chat or speech) with the values of its user variables. */
export interface SelectedProvider {
  /** The `id` of the chosen template; "" while nothing is chosen. */
  provider: string;
  /** One value per user variable, keyed by its lower-case name ("api_key" for "{{API_KEY}}"). */
  variables: Record<string, string>;
}

/** A chat provider accepts images exactly when its template has a place for them. */
export function supportsImages(template: Pick<ProviderTemplate, "curl">): boolean {
  return template.curl.includes("{{IMAGE}}");
}
