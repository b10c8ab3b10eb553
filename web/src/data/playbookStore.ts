import { type CardBase, cardStore } from "@/data/playbookCards";

/** A phrase a prospect may say, with the rep's best answers; a live card shows up to three. */
export interface PlaybookObjection extends CardBase {
  trigger_phrase: string;
  /** The card's header. */
  label: string;
  rebuttals: string[];
}

/** A competitor's battle card, brought up when its name is heard. */
export interface PlaybookCompetitor extends CardBase {
  name: string;
  /** The user's advantages; a live card shows up to three. */
  differentiators: string[];
  stat: string;
  pivot_line: string;
}

type Shared = "is_enabled" | "product_id" | "sort_order";

export interface NewObjection {
  trigger_phrase: string;
  label: string;
  rebuttals?: string[];
  product_id?: string | null;
}
export type ObjectionChanges = Partial<
  Pick<PlaybookObjection, "trigger_phrase" | "label" | "rebuttals" | Shared>
>;

export interface NewCompetitor {
  name: string;
  stat: string;
  pivot_line: string;
  differentiators?: string[];
  product_id?: string | null;
}
export type CompetitorChanges = Partial<
  Pick<PlaybookCompetitor, "name" | "differentiators" | "stat" | "pivot_line" | Shared>
>;

/** The store calls on objection cards, as one set. */
export const objectionCards = cardStore<PlaybookObjection, NewObjection, ObjectionChanges>({
  table: "playbook_objections",
  idPrefix: "obj",
  noun: "objection",
  content: ["trigger_phrase", "label", "rebuttals"],
  list: "rebuttals",
});

/** The store calls on competitor cards, as one set. */
export const competitorCards = cardStore<PlaybookCompetitor, NewCompetitor, CompetitorChanges>({
  table: "playbook_competitors",
  idPrefix: "comp",
  noun: "competitor",
  content: ["name", "differentiators", "stat", "pivot_line"],
  list: "differentiators",
});

export const getEnabledObjections = objectionCards.getEnabled;
export const getAllObjections = objectionCards.getAll;
export const getObjection = objectionCards.get;
export const createObjection = objectionCards.create;
export const updateObjection = objectionCards.update;
export const toggleObjection = objectionCards.toggle;
export const deleteObjection = objectionCards.remove;

export const getEnabledCompetitors = competitorCards.getEnabled;
export const getAllCompetitors = competitorCards.getAll;
export const getCompetitor = competitorCards.get;
export const createCompetitor = competitorCards.create;
export const updateCompetitor = competitorCards.update;
export const toggleCompetitor = competitorCards.toggle;
export const deleteCompetitor = competitorCards.remove;

/** The enabled cards of both kinds for a call about `productId` (all enabled ones without it). */
export async function loadPlaybookForCall(
  productId?: string | null,
): Promise<{ objections: PlaybookObjection[]; competitors: PlaybookCompetitor[] }> {
  const [enabledObjections, enabledCompetitors] = await Promise.all([
    getEnabledObjections(productId),
    getEnabledCompetitors(productId),
  ]);
  return { objections: enabledObjections, competitors: enabledCompetitors };
}
