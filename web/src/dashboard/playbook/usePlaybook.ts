import { type Dispatch, type SetStateAction, useCallback, useMemo, useState } from "react";

import type { CardBase } from "@/data/playbookCards";
import {
  competitorCards,
  getAllCompetitors,
  getAllObjections,
  loadPlaybookForCall,
  objectionCards,
  type PlaybookCompetitor,
  type PlaybookObjection,
} from "@/data/playbookStore";
import { type ActionTexts, operationTexts } from "@/dashboard/storeAction";
import { useStoreState } from "@/dashboard/useStoreState";

const LOAD_TEXTS = operationTexts("fetch playbook", "fetching playbook");

/** What a page can do with one kind of card. */
export type PlaybookCardOperations<NewCard, Changes> = {
  add: (card: NewCard) => Promise<unknown>;
  edit: (id: string, changes: Changes) => Promise<unknown>;
  remove: (id: string) => Promise<void>;
  toggle: (id: string, enabled: boolean) => Promise<void>;
};

/** The store's operations on one kind of card. */
type CardStoreCalls<Card, NewCard, Changes> = {
  create: (card: NewCard) => Promise<Card>;
  update: (id: string, changes: Changes) => Promise<Card>;
  remove: (id: string) => Promise<boolean>;
  toggle: (id: string, enabled: boolean) => Promise<void>;
};

type ReloadingOperation = <Args extends unknown[], T>(
  texts: ActionTexts,
  work: (...args: Args) => Promise<T>,
) => (...args: Args) => Promise<T>;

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

/** One kind's operations: each but the switch runs under the saving mark and reloads both lists after it. */
function cardOperations<Card extends CardBase, NewCard, Changes>(
  noun: string,
  store: CardStoreCalls<Card, NewCard, Changes>,
  setCards: Dispatch<SetStateAction<Card[]>>,
  reloadingOperation: ReloadingOperation,
): PlaybookCardOperations<NewCard, Changes> {
  return {
    add: reloadingOperation(operationTexts(`create ${noun}`, `creating ${noun}`), store.create),
    edit: reloadingOperation(operationTexts(`update ${noun}`, `updating ${noun}`), store.update),
    remove: reloadingOperation(operationTexts(`delete ${noun}`, `deleting ${noun}`), async (id: string) => {
      await store.remove(id);
    }),
    toggle: cardSwitch(setCards, store.toggle, `Error toggling ${noun}:`),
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
  const { isLoading, isSaving, error, refresh, reloadingOperation, clearError } = useStoreState(
    load,
    LOAD_TEXTS,
    productId,
  );

  const operations = useMemo(
    () => ({
      objections: cardOperations("objection", objectionCards, setObjections, reloadingOperation),
      competitors: cardOperations("competitor", competitorCards, setCompetitors, reloadingOperation),
    }),
    [reloadingOperation],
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
    operations,
    isLoading,
    isSaving,
    error,
    loadForCall,
    refresh,
    clearError,
  };
}
