import type { ProviderTemplate } from "@/ai/providers/providerTemplate";
import { StorageKeys } from "@/core/storageKeys";
import { isList, readStoredJson } from "@/core/storedJson";

const KEY = StorageKeys.CUSTOM_SPEECH_PROVIDERS;

export type CustomSttProviderFields = Omit<ProviderTemplate, "id" | "isCustom">;

function storage(): Storage | undefined {
  return typeof window === "undefined" ? undefined : window.localStorage;
}

function isCustomEntry(entry: unknown): entry is ProviderTemplate {
  const { id, isCustom } = (entry ?? {}) as Partial<ProviderTemplate>;
  return typeof id === "string" && id !== "" && isCustom === true;
}

/** The speech providers the user added, kept under "curl_custom_speech_providers"; no operation throws. */
export const CustomSttProviderStore = {
  getCustomSttProviders(): ProviderTemplate[] {
    try {
      return (readStoredJson(storage()?.getItem(KEY), isList) ?? []).filter(isCustomEntry);
    } catch (failure) {
      console.error("Error retrieving custom STT providers:", failure);
      return [];
    }
  },

  setCustomSttProviders(providers: readonly ProviderTemplate[]): void {
    try {
      storage()?.setItem(KEY, JSON.stringify(providers));
    } catch (failure) {
      console.error("Error setting custom STT providers:", failure);
    }
  },

  addCustomSttProvider(fields: CustomSttProviderFields): ProviderTemplate | undefined {
    try {
      const provider: ProviderTemplate = { ...fields, id: `custom-stt-${Date.now()}`, isCustom: true };
      writeList([...CustomSttProviderStore.getCustomSttProviders(), provider]);
      return provider;
    } catch (failure) {
      console.error("Error adding custom STT provider:", failure);
      return undefined;
    }
  },

  updateCustomSttProvider(id: string, fields: Partial<CustomSttProviderFields>): boolean {
    try {
      const providers = CustomSttProviderStore.getCustomSttProviders();
      const at = providers.findIndex((provider) => provider.id === id && provider.isCustom === true);
      if (at < 0) return false;
      providers[at] = { ...providers[at], ...fields } as ProviderTemplate;
      writeList(providers);
      return true;
    } catch (failure) {
      console.error("Error updating custom STT provider:", failure);
      return false;
    }
  },

  removeCustomSttProvider(id: string): boolean {
    try {
      const providers = CustomSttProviderStore.getCustomSttProviders();
      const kept = providers.filter((provider) => provider.id !== id);
      if (kept.length === providers.length) return false;
      writeList(kept);
      return true;
    } catch (failure) {
      console.error("Error removing custom STT provider:", failure);
      return false;
    }
  },
};

// Unlike setCustomSttProviders, a failed write reaches the operation, which reports it in its own words.
function writeList(providers: readonly ProviderTemplate[]): void {
  storage()?.setItem(KEY, JSON.stringify(providers));
}
