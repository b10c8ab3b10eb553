import { useCallback, useEffect, useMemo, useState } from "react";

import {
  addKnowledgeSource,
  deleteKnowledgeSource,
  getKnowledgeSources,
  type KnowledgeSource,
  type KnowledgeSourceChanges,
  type NewKnowledgeSource,
  setKnowledgeSourceActive,
  updateKnowledgeSource,
} from "@/data/knowledgeSourceStore";
import { loadingAction, savingAction } from "@/dashboard/storeAction";

const unmarked = () => {};

/** The knowledge sources, newest first, read when mounted; failures are kept as the error text, not logged. */
export function useKnowledgeSources() {
  const [sources, setSources] = useState<KnowledgeSource[]>([]);
  const [isLoading, setLoading] = useState(true);
  const [isSaving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const refresh = useCallback(
    () =>
      loadingAction(setLoading, setError, { fallback: "Failed to load sources" }, async () =>
        setSources(await getKnowledgeSources()),
      ),
    [],
  );

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const addSource = useCallback(
    (input: NewKnowledgeSource) =>
      savingAction({ setSaving, setError }, { fallback: "Failed to create source" }, async () => {
        const added = await addKnowledgeSource(input);
        setSources((current) => [added, ...current]);
        return added;
      }),
    [],
  );

  const editSource = useCallback(
    (id: string, changes: KnowledgeSourceChanges) =>
      savingAction({ setSaving, setError }, { fallback: "Failed to update source" }, async () => {
        const updated = await updateKnowledgeSource(id, changes);
        setSources((current) => current.map((source) => (source.id === id ? updated : source)));
        return updated;
      }),
    [],
  );

  const setActiveFlag = (id: string, active: boolean) =>
    setSources((current) =>
      current.map((source) => (source.id === id ? { ...source, is_active: active } : source)),
    );

  const toggleSource = useCallback(async (id: string, active: boolean) => {
    setActiveFlag(id, active);
    try {
      await setKnowledgeSourceActive(id, active);
    } catch (failure) {
      setActiveFlag(id, !active);
      throw failure;
    }
  }, []);

  const removeSource = useCallback(
    (id: string) =>
      savingAction({ setSaving: unmarked, setError }, { fallback: "Failed to delete source" }, async () => {
        await deleteKnowledgeSource(id);
        setSources((current) => current.filter((source) => source.id !== id));
      }),
    [],
  );

  const activeSources = useMemo(() => sources.filter((source) => source.is_active), [sources]);
  const getById = useCallback((id: string) => sources.find((source) => source.id === id), [sources]);
  const clearError = useCallback(() => setError(null), []);

  return {
    sources,
    activeSources,
    isLoading,
    isSaving,
    error,
    addSource,
    editSource,
    toggleSource,
    removeSource,
    refresh,
    getById,
    clearError,
  };
}
