import { LoaderCircleIcon } from "lucide-react";

import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/Select";

export type ProviderOption = { value: string; label: string; isCustom?: boolean };

export type ProviderSelectProps = {
  selected?: string | null;
  onChange: (value: string) => void;
  options: ProviderOption[];
  placeholder?: string;
  isLoading?: boolean;
  disabled?: boolean;
};

function ProviderItem({ option }: { option: ProviderOption }) {
  return (
    <SelectItem value={option.value} className="cursor-pointer hover:bg-accent/50">
      <span className="font-medium">{option.label}</span>
    </SelectItem>
  );
}

export function ProviderSelect({
  selected,
  onChange,
  options,
  placeholder,
  isLoading = false,
  disabled = false,
}: ProviderSelectProps) {
  const customOptions = options.filter((option) => option.isCustom);
  const builtInOptions = options.filter((option) => !option.isCustom);

  return (
    <Select value={selected ?? ""} onValueChange={onChange}>
      <SelectTrigger
        disabled={isLoading || disabled}
        className="h-11 w-full border-1 border-input/50 shadow-none transition-colors focus:border-primary/50"
      >
        {isLoading ? (
          <div className="flex items-center gap-2">
            <span>Loading... </span>
            <LoaderCircleIcon className="size-4 animate-spin" />
          </div>
        ) : (
          <SelectValue placeholder={placeholder} />
        )}
      </SelectTrigger>
      <SelectContent>
        {customOptions.length > 0 && (
          <SelectGroup className="border-b">
            <SelectLabel className="px-2 py-1 text-xs font-semibold text-muted-foreground">
              Custom AI Providers
            </SelectLabel>
            {customOptions.map((option) => (
              <ProviderItem key={option.value} option={option} />
            ))}
          </SelectGroup>
        )}
        {builtInOptions.map((option) => (
          <ProviderItem key={option.value} option={option} />
        ))}
      </SelectContent>
    </Select>
  );
}
