import { invoke } from "@/platform/invoke";

// Variable names that hold credentials ("api_key", "access_token", "client_secret", "auth_header", ...).
const SECRET_NAME = /key|token|secret|password|auth/i;

/** Whether a template variable's value belongs in the keychain rather than in local storage. */
export function isSecretVariable(name: string): boolean {
  return SECRET_NAME.test(name);
}

/**
 * The system keychain through the host's keychain plugin (the Secret Service, else a private file): items by
 * name, each one text. The host keeps these items apart from its own secrets.
 */
export const ProviderSecrets = {
  get: (item: string): Promise<string | null> =>
    invoke<string | null>("plugin:keychain|get_item", { key: item }),
  save: (item: string, value: string): Promise<void> =>
    invoke("plugin:keychain|save_item", { key: item, password: value }),
  remove: (item: string): Promise<void> => invoke("plugin:keychain|remove_item", { key: item }),
};
