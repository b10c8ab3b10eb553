import { useCallback, useEffect, useMemo, useState } from "react";

import {
  connectIntegration,
  disconnectIntegration,
  getIntegrations,
  type Integration,
  type IntegrationMetadata,
  markIntegrationSynced,
} from "@/data/integrationStore";
import { loadingAction, savingAction } from "@/dashboard/storeAction";

/** The integrations of the Integrations tab, read once when mounted. */
export function useIntegrations() {
  const [integrations, setIntegrations] = useState<Integration[]>([]);
  const [isLoading, setLoading] = useState(true);
  const [isSaving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const refresh = useCallback(
    () =>
      loadingAction(
        setLoading,
        setError,
        { fallback: "Failed to fetch integrations", log: "Error fetching integrations:" },
        async () => setIntegrations(await getIntegrations()),
      ),
    [],
  );

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const connect = useCallback(
    (id: string, metadata: IntegrationMetadata, tokenKey: string) =>
      savingAction(
        { setSaving, setError },
        { fallback: `Failed to connect ${id}`, log: `Error connecting integration ${id}:` },
        async () => {
          const connected = await connectIntegration(id, metadata, tokenKey);
          await refresh();
          return connected;
        },
      ),
    [refresh],
  );

  const disconnect = useCallback(
    (id: string) =>
      savingAction(
        { setSaving, setError },
        { fallback: `Failed to disconnect ${id}`, log: `Error disconnecting integration ${id}:` },
        async () => {
          await disconnectIntegration(id);
          await refresh();
        },
      ),
    [refresh],
  );

  const markSynced = useCallback(
    async (id: string) => {
      try {
        await markIntegrationSynced(id);
        await refresh();
      } catch (failure) {
        console.error(`Error marking integration ${id} as synced:`, failure);
      }
    },
    [refresh],
  );

  const connectedIntegrations = useMemo(
    () => integrations.filter((integration) => integration.isConnected),
    [integrations],
  );
  const getById = useCallback(
    (id: string) => integrations.find((integration) => integration.id === id),
    [integrations],
  );
  const clearError = useCallback(() => setError(null), []);

  return {
    integrations,
    connectedIntegrations,
    isLoading,
    isSaving,
    error,
    connect,
    disconnect,
    markSynced,
    getById,
    refresh,
    clearError,
  };
}
