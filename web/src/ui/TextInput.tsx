import { useId } from "react";

import { cn } from "@/ui/cn";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";

export type TextInputProps = {
  label?: string;
  placeholder?: string;
  value: string;
  onChange: (text: string) => void;
  error?: string;
  notes?: string;
};

export function TextInput({ label, placeholder, value, onChange, error, notes }: TextInputProps) {
  const inputId = useId();
  return (
    <div className="space-y-1">
      {label && (
        <Label htmlFor={inputId} className="text-xs font-medium">
          {label}
        </Label>
      )}
      <Input
        id={inputId}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        aria-invalid={error ? true : undefined}
        className={cn(
          "border-input/50 focus:border-primary/50 h-11 border-1 transition-colors",
          error && "border-destructive",
        )}
      />
      {error && <p className="text-destructive text-xs">{error}</p>}
      {notes && <p className="text-muted-foreground text-xs">{notes}</p>}
    </div>
  );
}
