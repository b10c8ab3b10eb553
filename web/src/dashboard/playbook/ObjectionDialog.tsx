import { useState } from "react";

import type { NewObjection, PlaybookObjection } from "@/data/playbookStore";
import { FormField } from "@/dashboard/FormField";
import { CardDialogFooter } from "@/dashboard/playbook/CardDialogFooter";
import { CardItemList } from "@/dashboard/playbook/CardItemList";
import { DialogFrame } from "@/ui/DialogFrame";
import { Input } from "@/ui/Input";

export type ObjectionForm = Required<NewObjection>;

export type ObjectionDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The card to edit; none for a new card. */
  objection: PlaybookObjection | null;
  onSave: (form: ObjectionForm) => Promise<unknown>;
  isSaving: boolean;
  productId?: string | null;
};

function formOf(objection: PlaybookObjection | null, productId: string | null): ObjectionForm {
  if (!objection) return { trigger_phrase: "", label: "", rebuttals: [], product_id: productId };
  const { trigger_phrase, label, rebuttals, product_id } = objection;
  return { trigger_phrase, label, rebuttals: [...rebuttals], product_id };
}

function ObjectionFormBody({
  objection,
  onSave,
  isSaving,
  productId = null,
  onOpenChange,
}: ObjectionDialogProps) {
  const [form, setForm] = useState(() => formOf(objection, productId));
  const edit = (field: "trigger_phrase" | "label") => (event: { target: { value: string } }) =>
    setForm((current) => ({ ...current, [field]: event.target.value }));
  return (
    <>
      <div className="flex flex-col gap-4">
        <FormField
          label="Trigger Phrase *"
          help="The exact phrase or words that trigger this card during a call."
        >
          {(id) => (
            <Input
              id={id}
              placeholder={'e.g. "too expensive" or "not the right time"'}
              value={form.trigger_phrase}
              disabled={isSaving}
              onChange={edit("trigger_phrase")}
            />
          )}
        </FormField>
        <FormField label="Card Label" help="Short name shown on the card header in the overlay.">
          {(id) => (
            <Input
              id={id}
              placeholder={'e.g. "Price Objection"'}
              value={form.label}
              disabled={isSaving}
              onChange={edit("label")}
            />
          )}
        </FormField>
        <CardItemList
          label="Rebuttals *"
          placeholder="Type a rebuttal and press Enter..."
          items={form.rebuttals}
          onChange={(rebuttals) => setForm((current) => ({ ...current, rebuttals }))}
          marker="numbers"
          disabled={isSaving}
        />
      </div>
      <CardDialogFooter
        isEditing={objection !== null}
        addLabel="Add Objection"
        isSaving={isSaving}
        canSave={form.trigger_phrase.trim() !== "" && form.rebuttals.length > 0}
        onSave={() => onSave(form)}
        onClose={() => onOpenChange(false)}
      />
    </>
  );
}

export function ObjectionDialog(props: ObjectionDialogProps) {
  const isEditing = props.objection !== null;
  return (
    <DialogFrame
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={isEditing ? "Edit Objection" : "Add Objection"}
      description={
        isEditing
          ? "Update this objection trigger and rebuttals."
          : "Add a phrase you hear from prospects and your best rebuttals."
      }
    >
      <ObjectionFormBody key={props.objection?.id ?? "new"} {...props} />
    </DialogFrame>
  );
}
