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
          "h-11 border-1 border-input/50 transition-colors focus:border-primary/50",
          error && "border-destructive",
        )}
      />
      {error && <p className="text-xs text-destructive">{error}</p>}
      {notes && <p className="text-xs text-muted-foreground">{notes}</p>}
    </div>
  );
}
