/** How many list items a playbook card holds and how many its face shows. */
export const CARD_ITEM_LIMIT = 5;
export const CARD_ITEMS_SHOWN = 2;

/** "1 rebuttal", "4 rebuttals". */
export function countOf(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

/** The line under the items a card shows, when it holds more: "+2 more rebuttals". */
export function moreLine(items: readonly string[], plural: string): string | null {
  const more = items.length - CARD_ITEMS_SHOWN;
  return more > 0 ? `+${more} more ${plural}` : null;
}
