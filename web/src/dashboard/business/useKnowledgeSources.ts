import { useCallback, useMemo, useState } from "react";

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
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = { fallback: "Failed to load sources" };

/** The knowledge sources, newest first, read when mounted; failures are kept as the error text, not logged. */
export function useKnowledgeSources() {
  const [sources, setSources] = useState<KnowledgeSource[]>([]);
  const load = useCallback(async () => setSources(await getKnowledgeSources()), []);
  const { isLoading, isSaving, error, refresh, run, clearError } = useStoreState(load, LOAD_TEXTS);

  const addSource = useCallback(
    (input: NewKnowledgeSource) =>
      run({ fallback: "Failed to create source" }, async () => {
        const added = await addKnowledgeSource(input);
        setSources((current) => [added, ...current]);
        return added;
      }),
    [run],
  );

  const editSource = useCallback(
    (id: string, changes: KnowledgeSourceChanges) =>
      run({ fallback: "Failed to update source" }, async () => {
        const updated = await updateKnowledgeSource(id, changes);
        setSources((current) => current.map((source) => (source.id === id ? updated : source)));
        return updated;
      }),
    [run],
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
      run(
        { fallback: "Failed to delete source" },
        async () => {
          await deleteKnowledgeSource(id);
          setSources((current) => current.filter((source) => source.id !== id));
        },
        false,
      ),
    [run],
  );

  const activeSources = useMemo(() => sources.filter((source) => source.is_active), [sources]);
  const getById = useCallback((id: string) => sources.find((source) => source.id === id), [sources]);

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
