import { ItemListField, RemoveItemButton } from "@/dashboard/ItemInput";
import { CARD_ITEM_LIMIT } from "@/dashboard/playbook/cardTexts";

export type CardItemListProps = {
  label: string;
  placeholder: string;
  items: string[];
  onChange: (items: string[]) => void;
  /** How each item is marked: "numbers" as "1.", "2.", ..., "checks" with "✓". */
  marker: "numbers" | "checks";
  disabled: boolean;
};

/** A card's list of up to five texts, typed one at a time, each removable. */
export function CardItemList({ label, placeholder, items, onChange, marker, disabled }: CardItemListProps) {
  return (
    <ItemListField
      label={label}
      hint={
        <>
          ({items.length}/{CARD_ITEM_LIMIT} — top 3 shown on card)
        </>
      }
      placeholder={placeholder}
      items={items}
      onChange={onChange}
      limit={CARD_ITEM_LIMIT}
      disabled={disabled}
    >
      <ul className="flex flex-col gap-1">
        {items.map((item, index) => (
          <li key={index} className="flex items-center gap-2 rounded-lg bg-muted/50 px-2 py-1 text-sm">
            <span className="shrink-0 text-muted-foreground">
              {marker === "numbers" ? `${index + 1}.` : "✓"}
            </span>
            <span className="min-w-0 flex-1 break-words">{item}</span>
            <RemoveItemButton items={items} index={index} onChange={onChange} disabled={disabled} />
          </li>
        ))}
      </ul>
    </ItemListField>
  );
}
