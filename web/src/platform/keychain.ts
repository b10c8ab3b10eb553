import { invoke } from "@/platform/invoke";

// The host's keychain plugin: the Secret Service (GNOME Keyring, KWallet, KeePassXC). Without one running, a save
// fails with a message that says so; secrets are never kept in a plain file.
// The pages' items are kept apart from the host's own secrets.

/** The secret stored under this name, or null when there is none. */
export function getItem(key: string): Promise<string | null> {
  return invoke<string | null>("plugin:keychain|get_item", { key });
}

export function saveItem(key: string, password: string): Promise<void> {
  return invoke<null>("plugin:keychain|save_item", { key, password }).then(() => undefined);
}

export function removeItem(key: string): Promise<void> {
  return invoke<null>("plugin:keychain|remove_item", { key }).then(() => undefined);
}
