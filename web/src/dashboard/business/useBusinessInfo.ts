import { useCallback, useEffect, useState } from "react";

import {
  type BusinessInfo,
  type BusinessInfoChanges,
  getBusinessInfo,
  saveBusinessInfo,
} from "@/data/businessStore";
import { loadingAction, savingAction } from "@/dashboard/storeAction";

/** The company profile of the Business Info tab, read once when mounted. */
export function useBusinessInfo() {
  const [businessInfo, setBusinessInfo] = useState<BusinessInfo | null>(null);
  const [isLoading, setLoading] = useState(true);
  const [isSaving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const refresh = useCallback(
    () =>
      loadingAction(
        setLoading,
        setError,
        { fallback: "Failed to fetch business info", log: "Error fetching business info:" },
        async () => setBusinessInfo(await getBusinessInfo()),
      ),
    [],
  );

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const updateInfo = useCallback(
    (changes: BusinessInfoChanges) =>
      savingAction(
        { setSaving, setError },
        { fallback: "Failed to save business info", log: "Error saving business info:" },
        async () => {
          const saved = await saveBusinessInfo(changes);
          setBusinessInfo(saved);
          return saved;
        },
      ),
    [],
  );

  const clearError = useCallback(() => setError(null), []);

  return { businessInfo, isLoading, isSaving, error, updateInfo, refresh, clearError };
}
