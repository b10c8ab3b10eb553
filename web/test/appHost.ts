import type { CommandArgs, FakeHost } from "@test/fakeHost";

/** The keychain plugin's items, held in memory the way the host keeps them in the Secret Service. */
export function answerKeychain(host: FakeHost): Map<string, string> {
  const items = new Map<string, string>();
  host
    .answer("plugin:keychain|get_item", ({ key }: CommandArgs) => items.get(key as string) ?? null)
    .answer(
      "plugin:keychain|save_item",
      ({ key, password }: CommandArgs) => void items.set(key as string, password as string),
    )
    .answer("plugin:keychain|remove_item", ({ key }: CommandArgs) => void items.delete(key as string));
  return items;
}

/**
 * Answers what a window's application context asks of the host when it starts, as the program at its
 * defaults does: the analytics key is empty and no hosted model is chosen. Returns the keychain's items.
 */
export function answerAppStart(host: FakeHost): Map<string, string> {
  host
    .answer("update_shortcuts", null)
    .answer("get_app_version", "0.1.9")
    .answer("set_app_icon_visibility", null)
    .answer("set_always_on_top", null)
    .answer("plugin:autostart|enable", null)
    .answer("plugin:autostart|disable", null)
    .answer("plugin:posthog|get_config", { apiKey: "", apiHost: "", options: {} })
    .answer("plugin:posthog|get_distinct_id", "")
    .answer("secure_storage_get", { selected_Talvero_model: null });
  return answerKeychain(host);
}
