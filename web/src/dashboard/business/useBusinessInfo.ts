import { useCallback, useState } from "react";

import {
  type BusinessInfo,
  type BusinessInfoChanges,
  getBusinessInfo,
  saveBusinessInfo,
} from "@/data/businessStore";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = { fallback: "Failed to fetch business info", log: "Error fetching business info:" };
const SAVE_TEXTS = { fallback: "Failed to save business info", log: "Error saving business info:" };

/** The company profile of the Business Info tab, read once when mounted. */
export function useBusinessInfo() {
  const [businessInfo, setBusinessInfo] = useState<BusinessInfo | null>(null);
  const load = useCallback(async () => setBusinessInfo(await getBusinessInfo()), []);
  const { isLoading, isSaving, error, refresh, run, clearError } = useStoreState(load, LOAD_TEXTS);

  const updateInfo = useCallback(
    (changes: BusinessInfoChanges) =>
      run(SAVE_TEXTS, async () => {
        const saved = await saveBusinessInfo(changes);
        setBusinessInfo(saved);
        return saved;
      }),
    [run],
  );

  return { businessInfo, isLoading, isSaving, error, updateInfo, refresh, clearError };
}
