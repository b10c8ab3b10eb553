import { useCallback, useMemo, useState } from "react";

import {
  connectIntegration,
  disconnectIntegration,
  getIntegrations,
  type Integration,
  type IntegrationMetadata,
  markIntegrationSynced,
} from "@/data/integrationStore";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = { fallback: "Failed to fetch integrations", log: "Error fetching integrations:" };

/** The integrations of the Integrations tab, read once when mounted. */
export function useIntegrations() {
  const [integrations, setIntegrations] = useState<Integration[]>([]);
  const load = useCallback(async () => setIntegrations(await getIntegrations()), []);
  const { isLoading, isSaving, error, refresh, runAndReload, clearError } = useStoreState(load, LOAD_TEXTS);

  const connect = useCallback(
    (id: string, metadata: IntegrationMetadata, tokenKey: string) =>
      runAndReload({ fallback: `Failed to connect ${id}`, log: `Error connecting integration ${id}:` }, () =>
        connectIntegration(id, metadata, tokenKey),
      ),
    [runAndReload],
  );

  const disconnect = useCallback(
    (id: string) =>
      runAndReload(
        { fallback: `Failed to disconnect ${id}`, log: `Error disconnecting integration ${id}:` },
        () => disconnectIntegration(id),
      ),
    [runAndReload],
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
