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

/** A field's label, with its hint muted right after it. */
export function FieldLabel({ label, hint, htmlFor }: { label: string; hint?: ReactNode; htmlFor?: string }) {
  return (
    <Label htmlFor={htmlFor}>
      {label}
      {hint && <span className="font-normal text-muted-foreground">{hint}</span>}
    </Label>
  );
}

export function FormField({ label, hint, help, children }: FormFieldProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-2">
      <FieldLabel label={label} hint={hint} htmlFor={id} />
      {children(id)}
      {help && <p className="text-xs text-muted-foreground">{help}</p>}
    </div>
  );
}
