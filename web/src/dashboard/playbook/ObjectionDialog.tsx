import type { NewObjection, PlaybookObjection } from "@/data/playbookStore";
import { FormField } from "@/dashboard/FormField";
import { type CardDialogProps, CardFormDialog } from "@/dashboard/playbook/CardDialog";
import { CardItemList } from "@/dashboard/playbook/CardItemList";
import { Input } from "@/ui/Input";

export type ObjectionForm = Required<NewObjection>;

const TEXTS = {
  kind: "Objection",
  editDescription: "Update this objection trigger and rebuttals.",
  addDescription: "Add a phrase you hear from prospects and your best rebuttals.",
};

function formOf(objection: PlaybookObjection | null, productId: string | null): ObjectionForm {
  if (!objection) return { trigger_phrase: "", label: "", rebuttals: [], product_id: productId };
  const { trigger_phrase, label, rebuttals, product_id } = objection;
  return { trigger_phrase, label, rebuttals: [...rebuttals], product_id };
}

export function ObjectionDialog(props: CardDialogProps<PlaybookObjection, ObjectionForm>) {
  return (
    <CardFormDialog
      {...props}
      texts={TEXTS}
      formOf={formOf}
      canSave={(form) => form.trigger_phrase.trim() !== "" && form.rebuttals.length > 0}
      fields={({ form, change, text, disabled }) => (
        <>
          <FormField
            label="Trigger Phrase *"
            help="The exact phrase or words that trigger this card during a call."
          >
            {(id) => (
              <Input
                id={id}
                placeholder={'e.g. "too expensive" or "not the right time"'}
                {...text("trigger_phrase")}
              />
            )}
          </FormField>
          <FormField label="Card Label" help="Short name shown on the card header in the overlay.">
            {(id) => <Input id={id} placeholder={'e.g. "Price Objection"'} {...text("label")} />}
          </FormField>
          <CardItemList
            label="Rebuttals *"
            placeholder="Type a rebuttal and press Enter..."
            items={form.rebuttals}
            onChange={(rebuttals) => change({ rebuttals })}
            marker="numbers"
            disabled={disabled}
          />
        </>
      )}
    />
  );
}
