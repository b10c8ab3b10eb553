import { type ReactNode, useState } from "react";

import type { CardBase } from "@/data/playbookCards";
import { type TextFieldBinder, textFieldBinder } from "@/dashboard/textFieldBinder";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";

/** What the playbook's tabs give a card's dialog. */
export type CardDialogProps<Card, Form> = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The card to edit; none for a new card. */
  card: Card | null;
  onSave: (form: Form) => Promise<unknown>;
  isSaving: boolean;
  productId?: string | null;
};

export type CardDialogTexts = {
  /** "Objection" or "Competitor", as the title and the add button name the card. */
  kind: string;
  editDescription: string;
  addDescription: string;
};

/** What a kind's fields are drawn with: the form, a way to change it, its text fields and the waiting mark. */
export type CardFields<Form> = {
  form: Form;
  change: (changes: Partial<Form>) => void;
  text: TextFieldBinder<Form>;
  disabled: boolean;
};

type CardFormDialogProps<Card, Form> = CardDialogProps<Card, Form> & {
  texts: CardDialogTexts;
  /** The form for the card being edited, or a new card's empty form for `productId`. */
  formOf: (card: Card | null, productId: string | null) => Form;
  canSave: (form: Form) => boolean;
  fields: (fields: CardFields<Form>) => ReactNode;
};

/** The form while the dialog is open; the dialog closes when the save succeeds and keeps the form when it fails. */
function CardFormBody<Card, Form>({
  card,
  onSave,
  isSaving,
  productId = null,
  onOpenChange,
  texts,
  formOf,
  canSave,
  fields,
}: CardFormDialogProps<Card, Form>) {
  const [form, setForm] = useState(() => formOf(card, productId));
  const isEditing = card !== null;
  const close = () => onOpenChange(false);
  const save = async () => {
    try {
      await onSave(form);
      close();
    } catch {
      // Kept and logged by the hook; the form stays as it was.
    }
  };
  return (
    <>
      <div className="flex flex-col gap-4">
        {fields({
          form,
          change: (changes) => setForm((current) => ({ ...current, ...changes })),
          text: textFieldBinder(form, setForm, isSaving),
          disabled: isSaving,
        })}
      </div>
      <DialogButtons
        busy={isSaving}
        confirmDisabled={!canSave(form)}
        confirmLabel={
          isSaving ? (isEditing ? "Updating..." : "Adding...") : isEditing ? "Update" : `Add ${texts.kind}`
        }
        onConfirm={() => void save()}
        onCancel={close}
      />
    </>
  );
}

/** Adds or edits one playbook card; the form starts afresh whenever the dialog opens on another card. */
export function CardFormDialog<Card extends CardBase, Form>(props: CardFormDialogProps<Card, Form>) {
  const isEditing = props.card !== null;
  return (
    <DialogFrame
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={`${isEditing ? "Edit" : "Add"} ${props.texts.kind}`}
      description={isEditing ? props.texts.editDescription : props.texts.addDescription}
    >
      <CardFormBody key={props.card?.id ?? "new"} {...props} />
    </DialogFrame>
  );
}
