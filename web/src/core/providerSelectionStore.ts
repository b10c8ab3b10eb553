import { isJsonObject } from "@/ai/curl/json";
import type { SelectedProvider } from "@/ai/providers/providerTemplate";
import { isSecretVariable } from "@/core/providerSecrets";
import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";
import { readStoredJson, withTexts } from "@/core/storedJson";
import * as keychain from "@/platform/keychain";

/** The chat provider choice ("AI") or the speech-to-text one ("STT"). */
export type SelectionKind = "AI" | "STT";

const STORAGE_KEYS: Record<SelectionKind, string> = {
  AI: StorageKeys.SELECTED_AI_PROVIDER,
  STT: StorageKeys.SELECTED_STT_PROVIDER,
};

export const EMPTY_SELECTION: SelectedProvider = { provider: "", variables: {} };

/** The keychain item that holds one secret variable of a selection. */
export function secretItem(kind: SelectionKind, variable: string): string {
  return `${STORAGE_KEYS[kind]}.${variable}`;
}

function parseSelection(text: string | null): SelectedProvider | null {
  try {
    const stored = readStoredJson(text, withTexts("provider"));
    if (!stored) return null;
    const variables = isJsonObject(stored.variables) ? stored.variables : {};
    return {
      ...stored,
      provider: stored.provider,
      variables: Object.fromEntries(
        Object.entries(variables).filter((entry): entry is [string, string] => typeof entry[1] === "string"),
      ),
    };
  } catch {
    return null;
  }
}

/** The record as local storage keeps it: the same shape, with the chosen values left empty. */
function storedText(selection: SelectedProvider, blank: (name: string) => boolean): string {
  const variables = Object.fromEntries(
    Object.entries(selection.variables).map(([name, value]) => [name, blank(name) ? "" : value]),
  );
  return JSON.stringify({ ...selection, variables });
}

/**
 * The provider selections of one window, stored under `curl_selected_ai_provider` and
 * `curl_selected_stt_provider` with their secret variables (API keys, tokens) in the keychain instead: local
 * storage is a plain file that other local users may be able to read.
 */
export function createProviderSelectionStore() {
  // What this window last read from or wrote to the keychain, by item, so that storing back a selection it
  // has just read does not write its secrets again.
  const knownSecrets = new Map<string, string>();

  // Reads and writes of one selection run one after another, so a read finds what the write before it saved.
  const queues = new Map<SelectionKind, Promise<unknown>>();
  const queued = <T>(kind: SelectionKind, task: () => Promise<T>): Promise<T> => {
    const run = (queues.get(kind) ?? Promise.resolve()).then(task);
    queues.set(
      kind,
      run.catch(() => undefined),
    );
    return run;
  };

  /**
   * Saves one secret, or removes it once emptied, unless the keychain holds that value already. Answers
   * whether the keychain changed. An item this window could not read is never removed on a guess.
   */
  const putSecret = async (item: string, value: string): Promise<boolean> => {
    const known = knownSecrets.get(item);
    if (known === value || (value === "" && known === undefined)) return false;
    if (value === "") await keychain.removeItem(item);
    else await keychain.saveItem(item, value);
    knownSecrets.set(item, value);
    return true;
  };

  /**
   * The stored selection with its secrets read back from the keychain. Null when nothing is stored, or when
   * the record is damaged ("Failed to parse selected AI provider"), so that the caller keeps what it has.
   * Secret values still found in the record are moved to the keychain; one that cannot be moved stays
   * where it is rather than being lost.
   */
  const load = (kind: SelectionKind): Promise<SelectedProvider | null> =>
    queued(kind, async () => {
      const key = STORAGE_KEYS[kind];
      const text = SafeStorage.getItem(key);
      if (text === null) return null;
      const selection = parseSelection(text);
      if (!selection) {
        console.warn(`Failed to parse selected ${kind} provider`);
        return null;
      }
      let moved = false;
      const unmoved = new Set<string>();
      for (const [name, value] of Object.entries(selection.variables)) {
        if (!isSecretVariable(name)) continue;
        const item = secretItem(kind, name);
        if (value !== "") {
          try {
            await putSecret(item, value);
            moved = true;
          } catch (error) {
            unmoved.add(name);
            console.error(`Failed to move the ${kind} provider's ${name} into the keychain:`, error);
          }
          continue;
        }
        try {
          const secret = (await keychain.getItem(item)) ?? "";
          knownSecrets.set(item, secret);
          selection.variables[name] = secret;
        } catch (error) {
          console.error(`Failed to read the ${kind} provider's ${name} from the keychain:`, error);
        }
      }
      if (moved) {
        SafeStorage.setItem(
          key,
          storedText(selection, (name) => isSecretVariable(name) && !unmoved.has(name)),
        );
      }
      return selection;
    });

  /**
   * Stores the selection: its secrets into the keychain first, then the record without them, so that
   * another window reloading on the record's storage event finds the new secrets. When only a secret
   * changed, the record text is the same and would raise no event, so it is removed and written again.
   * Answers why the keychain refused a secret (no keyring running, say), or null when it took them all.
   */
  const store = (kind: SelectionKind, selection: SelectedProvider): Promise<string | null> =>
    queued(kind, async () => {
      const key = STORAGE_KEYS[kind];
      const before = SafeStorage.getItem(key);
      const previous = parseSelection(before)?.variables ?? {};
      const dropped = Object.keys(previous).filter((name) => !(name in selection.variables));
      const secrets = [
        ...Object.entries(selection.variables).filter(([name]) => isSecretVariable(name)),
        ...dropped.filter(isSecretVariable).map((name) => [name, ""] as const),
      ];
      let secretChanged = false;
      let refusal: string | null = null;
      const keptInRecord = new Set<string>();
      for (const [name, value] of secrets) {
        try {
          if (await putSecret(secretItem(kind, name), value)) secretChanged = true;
        } catch (error) {
          // Never written to local storage instead; only a value that the record held already stays there.
          if (value !== "" && previous[name] === value) keptInRecord.add(name);
          console.error(`Failed to store the ${kind} provider's ${name} in the keychain:`, error);
          refusal ??= error instanceof Error ? error.message : String(error);
        }
      }
      const text = storedText(selection, (name) => isSecretVariable(name) && !keptInRecord.has(name));
      if (secretChanged && text === before) SafeStorage.removeItem(key);
      SafeStorage.setItem(key, text);
      return refusal;
    });

  return { load, store };
}

export type ProviderSelectionStore = ReturnType<typeof createProviderSelectionStore>;
