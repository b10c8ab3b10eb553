import { type ReactNode, useId } from "react";

import { Label } from "@/ui/Label";

export type FormFieldProps = {
  label: string;
  /** Muted words right after the label. */
  hint?: string;
  /** A line of help under the control. */
  help?: string;
  /** The control, given the id its label points at. */
  children: (id: string) => ReactNode;
};

export function FormField({ label, hint, help, children }: FormFieldProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor={id}>
        {label}
        {hint && <span className="font-normal text-muted-foreground">{hint}</span>}
      </Label>
      {children(id)}
      {help && <p className="text-xs text-muted-foreground">{help}</p>}
    </div>
  );
}
