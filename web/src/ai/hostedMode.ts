import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";

/** Whether requests go to the hosted AI service; read again at every request, a storage failure meaning no. */
export function isHostedModeEnabled(): boolean {
  return SafeStorage.getItem(StorageKeys.Talvero_API_ENABLED) === "true";
}
