import { PlusIcon, XIcon } from "lucide-react";

import { Button } from "@/ui/Button";
import type { useItemInput } from "@/dashboard/useItemInput";
import { Input } from "@/ui/Input";

export type ItemInputRowProps = {
  input: ReturnType<typeof useItemInput>;
  placeholder: string;
  addLabel: string;
  disabled?: boolean;
};

/** An input with a plus button beside it; Enter adds as the button does. */
export function ItemInputRow({ input, placeholder, addLabel, disabled = false }: ItemInputRowProps) {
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
