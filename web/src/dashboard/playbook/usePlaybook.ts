import { type Dispatch, type SetStateAction, useCallback, useMemo, useState } from "react";

import type { CardBase } from "@/data/playbookCards";
import {
  type CompetitorChanges,
  createCompetitor,
  createObjection,
  deleteCompetitor,
  deleteObjection,
  getAllCompetitors,
  getAllObjections,
  loadPlaybookForCall,
  type NewCompetitor,
  type NewObjection,
  type ObjectionChanges,
  type PlaybookCompetitor,
  type PlaybookObjection,
  toggleCompetitor,
  toggleObjection,
  updateCompetitor,
  updateObjection,
} from "@/data/playbookStore";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = { fallback: "Failed to fetch playbook", log: "Error fetching playbook:" };

/**
 * A card's switch: flips the card in the list at once, then stores the change; a refused change puts the card
 * back to the other state and is logged and thrown. Neither the saving mark nor the error text is touched.
 */
function cardSwitch<Card extends CardBase>(
  setCards: Dispatch<SetStateAction<Card[]>>,
  toggle: (id: string, enabled: boolean) => Promise<void>,
  log: string,
) {
  const show = (id: string, enabled: boolean) =>
    setCards((cards) => cards.map((card) => (card.id === id ? { ...card, is_enabled: enabled } : card)));
  return async (id: string, enabled: boolean): Promise<void> => {
    show(id, enabled);
    try {
      await toggle(id, enabled);
    } catch (failure) {
      show(id, !enabled);
      console.error(log, failure);
      throw failure;
    }
  };
}

/**
 * Both lists of playbook cards, every card whether switched on or not, read when mounted and again whenever
 * the product changes (the product does not narrow the lists; it is what a call would load).
 */
export function usePlaybook(productId?: string | null) {
  const [objections, setObjections] = useState<PlaybookObjection[]>([]);
  const [competitors, setCompetitors] = useState<PlaybookCompetitor[]>([]);
  const load = useCallback(async () => {
    const [allObjections, allCompetitors] = await Promise.all([getAllObjections(), getAllCompetitors()]);
    setObjections(allObjections);
    setCompetitors(allCompetitors);
  }, []);
  const {
    isLoading,
    isSaving,
    error,
    refresh,
    runAndReload: operation,
    clearError,
  } = useStoreState(load, LOAD_TEXTS, productId);

  const addObjection = useCallback(
    (objection: NewObjection) =>
      operation({ fallback: "Failed to create objection", log: "Error creating objection:" }, () =>
        createObjection(objection),
      ),
    [operation],
  );
  const editObjection = useCallback(
    (id: string, changes: ObjectionChanges) =>
      operation({ fallback: "Failed to update objection", log: "Error updating objection:" }, () =>
        updateObjection(id, changes),
      ),
    [operation],
  );
  const removeObjection = useCallback(
    (id: string) =>
      operation({ fallback: "Failed to delete objection", log: "Error deleting objection:" }, async () => {
        await deleteObjection(id);
      }),
    [operation],
  );
  const toggleObjectionEnabled = useMemo(
    () => cardSwitch(setObjections, toggleObjection, "Error toggling objection:"),
    [],
  );

  const addCompetitor = useCallback(
    (competitor: NewCompetitor) =>
      operation({ fallback: "Failed to create competitor", log: "Error creating competitor:" }, () =>
        createCompetitor(competitor),
      ),
    [operation],
  );
  const editCompetitor = useCallback(
    (id: string, changes: CompetitorChanges) =>
      operation({ fallback: "Failed to update competitor", log: "Error updating competitor:" }, () =>
        updateCompetitor(id, changes),
      ),
    [operation],
  );
  const removeCompetitor = useCallback(
    (id: string) =>
      operation({ fallback: "Failed to delete competitor", log: "Error deleting competitor:" }, async () => {
        await deleteCompetitor(id);
      }),
    [operation],
  );
  const toggleCompetitorEnabled = useMemo(
    () => cardSwitch(setCompetitors, toggleCompetitor, "Error toggling competitor:"),
    [],
  );

  const loadForCall = useCallback(
    async (forProduct?: string | null) => {
      try {
        return await loadPlaybookForCall(forProduct === undefined ? productId : forProduct);
      } catch (failure) {
        console.error("Error loading playbook for call:", failure);
        throw failure;
      }
    },
    [productId],
  );

  return {
    objections,
    competitors,
    isLoading,
    isSaving,
    error,
    addObjection,
    editObjection,
    removeObjection,
    toggleObjectionEnabled,
    addCompetitor,
    editCompetitor,
    removeCompetitor,
    toggleCompetitorEnabled,
    loadForCall,
    refresh,
    clearError,
  };
}
