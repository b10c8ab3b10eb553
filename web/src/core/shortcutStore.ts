import {
  builtInShortcutActions,
  getDefaultShortcutKey,
  type ShortcutActionDefinition,
} from "@/core/shortcutActions";
import { StorageKeys } from "@/core/storageKeys";
import { isList, isObject, readStoredJson, withTexts } from "@/core/storedJson";

/** One action's accelerator, as the host registers it when `enabled`. */
export interface ShortcutBinding {
  action: string;
  key: string;
  enabled: boolean;
}

/** The user's shortcut table, stored under `shortcuts` and sent whole to the host's `update_shortcuts`. */
export interface ShortcutsConfig {
  bindings: Record<string, ShortcutBinding>;
  customActions: ShortcutActionDefinition[];
}

export interface ShortcutConflict {
  key: string;
  actions: string[];
}

export function getDefaultShortcutsConfig(): ShortcutsConfig {
  const bindings = Object.fromEntries(
    builtInShortcutActions.map((definition) => [
      definition.id,
      { action: definition.id, key: getDefaultShortcutKey(definition), enabled: true },
    ]),
  );
  return { bindings, customActions: [] };
}

const isBinding = (value: unknown): value is ShortcutBinding =>
  withTexts("action", "key")(value) && typeof value.enabled === "boolean";

const isCustomAction = withTexts("id", "name", "description");

/** What a stored table may hold: either part may be missing, but what is there has the shape the host takes. */
function isStoredShortcuts(value: unknown): value is Partial<ShortcutsConfig> {
  if (!isObject(value)) return false;
  const { bindings, customActions } = value;
  return (
    (bindings === undefined || (isObject(bindings) && Object.values(bindings).every(isBinding))) &&
    (customActions === undefined || (isList(customActions) && customActions.every(isCustomAction)))
  );
}

/**
 * The stored table over the platform defaults: a stored binding replaces its default whole, and bindings of
 * actions beyond the built-in ones stay, so the host registers them too.
 */
export function getShortcutsConfig(): ShortcutsConfig {
  const defaults = getDefaultShortcutsConfig();
  try {
    const stored = readStoredJson(localStorage.getItem(StorageKeys.SHORTCUTS), isStoredShortcuts);
    if (!stored) return defaults;
    return {
      bindings: { ...defaults.bindings, ...stored.bindings },
      customActions: stored.customActions ?? [],
    };
  } catch (error) {
    console.error("Failed to get shortcuts config:", error);
    return defaults;
  }
}

export function saveShortcutsConfig(config: ShortcutsConfig): void {
  try {
    localStorage.setItem(StorageKeys.SHORTCUTS, JSON.stringify(config));
  } catch (error) {
    console.error("Failed to save shortcuts config:", error);
  }
}

export function setShortcutBinding(action: string, key: string, enabled = true): ShortcutsConfig {
  const config = getShortcutsConfig();
  config.bindings[action] = { action, key, enabled };
  saveShortcutsConfig(config);
  return config;
}

/** Back to the platform defaults; stored custom actions are dropped with the rest. */
export function resetShortcutsConfig(): ShortcutsConfig {
  const config = getDefaultShortcutsConfig();
  saveShortcutsConfig(config);
  return config;
}

/**
 * The enabled actions, other than `exceptAction`, bound to exactly this accelerator (letter case aside). The
 * modifiers-only move binding is compared as it is stored, not with the arrow keys the host adds to it.
 */
export function findShortcutConflict(key: string, exceptAction?: string): ShortcutConflict | null {
  const wanted = key.toLowerCase();
  const actions = Object.entries(getShortcutsConfig().bindings)
    .filter(([id, binding]) => id !== exceptAction && binding.enabled && binding.key.toLowerCase() === wanted)
    .map(([id]) => id);
  return actions.length > 0 ? { key, actions } : null;
}

/** The built-in actions, then the stored custom ones when asked for. */
export function getShortcutActions(includeCustom = false): ShortcutActionDefinition[] {
  const custom = includeCustom ? getShortcutsConfig().customActions : [];
  return [...builtInShortcutActions, ...custom];
}
