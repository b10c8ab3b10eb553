import type { ReactNode } from "react";
import { PlusIcon, XIcon } from "lucide-react";

import { FieldLabel } from "@/dashboard/FormField";
import { Button } from "@/ui/Button";
import { useItemInput } from "@/dashboard/useItemInput";
import { Input } from "@/ui/Input";

type ItemInputRowProps = {
  input: ReturnType<typeof useItemInput>;
  placeholder: string;
  addLabel: string;
  disabled?: boolean;
};

/** An input with a plus button beside it; Enter adds as the button does. */
function ItemInputRow({ input, placeholder, addLabel, disabled = false }: ItemInputRowProps) {
  return (
    <div className="flex gap-2">
      <Input
        value={input.text}
        placeholder={placeholder}
        disabled={disabled || input.isFull}
        onChange={(event) => input.setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          input.add();
        }}
      />
      <Button
        type="button"
        variant="outline"
        size="icon"
        aria-label={addLabel}
        disabled={disabled || input.isFull || input.isBlank}
        onClick={input.add}
      >
        <PlusIcon />
      </Button>
    </div>
  );
}

export type RemoveItemButtonProps = {
  items: readonly string[];
  index: number;
  onChange: (items: string[]) => void;
  disabled: boolean;
};

/** The small cross beside a listed item that drops it from its list. */
export function RemoveItemButton({ items, index, onChange, disabled }: RemoveItemButtonProps) {
  return (
    <button
      type="button"
      aria-label={`Remove ${items[index]}`}
      disabled={disabled}
      className="cursor-pointer rounded-full opacity-70 hover:opacity-100 disabled:pointer-events-none"
      onClick={() => onChange(items.filter((_, at) => at !== index))}
    >
      <XIcon className="size-3.5" />
    </button>
  );
}

export type ItemListFieldProps = {
  label: string;
  /** Muted words right after the label. */
  hint?: ReactNode;
  placeholder: string;
  items: string[];
  onChange: (items: string[]) => void;
  /** How many items the list takes at most. */
  limit?: number;
  disabled: boolean;
  /** The items as the field shows them, drawn only when there is one at least. */
  children: ReactNode;
};

/** A labelled list of texts typed one at a time: the input with its plus button, then the items. */
export function ItemListField({
  label,
  hint,
  placeholder,
  items,
  onChange,
  limit,
  disabled,
  children,
}: ItemListFieldProps) {
  const input = useItemInput(items, onChange, limit);
  return (
    <div className="flex flex-col gap-2">
      <FieldLabel label={label} hint={hint} />
      <ItemInputRow
        input={input}
        placeholder={placeholder}
        addLabel={`Add to ${label}`}
        disabled={disabled}
      />
      {items.length > 0 && children}
    </div>
  );
}
