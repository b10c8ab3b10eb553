import { useState } from "react";

import type { NewCompetitor, PlaybookCompetitor } from "@/data/playbookStore";
import { FormField } from "@/dashboard/FormField";
import { CardDialogFooter } from "@/dashboard/playbook/CardDialogFooter";
import { CardItemList } from "@/dashboard/playbook/CardItemList";
import { DialogFrame } from "@/ui/DialogFrame";
import { Input } from "@/ui/Input";
import { Textarea } from "@/ui/Textarea";

export type CompetitorForm = Required<NewCompetitor>;

export type CompetitorDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The card to edit; none for a new card. */
  competitor: PlaybookCompetitor | null;
  onSave: (form: CompetitorForm) => Promise<unknown>;
  isSaving: boolean;
  productId?: string | null;
};

function formOf(competitor: PlaybookCompetitor | null, productId: string | null): CompetitorForm {
  if (!competitor) return { name: "", differentiators: [], stat: "", pivot_line: "", product_id: productId };
  const { name, differentiators, stat, pivot_line, product_id } = competitor;
  return { name, differentiators: [...differentiators], stat, pivot_line, product_id };
}

function CompetitorFormBody({
  competitor,
  onSave,
  isSaving,
  productId = null,
  onOpenChange,
}: CompetitorDialogProps) {
  const [form, setForm] = useState(() => formOf(competitor, productId));
  const edit = (field: "name" | "stat" | "pivot_line") => (event: { target: { value: string } }) =>
    setForm((current) => ({ ...current, [field]: event.target.value }));
  return (
    <>
      <div className="flex flex-col gap-4">
        <FormField
          label="Competitor Name *"
          help="Detected in transcript — spelling must match how prospects say it."
        >
          {(id) => (
            <Input
              id={id}
              placeholder="e.g. Salesforce, HubSpot, Pipedrive"
              value={form.name}
              disabled={isSaving}
              onChange={edit("name")}
            />
          )}
        </FormField>
        <CardItemList
          label="Differentiators *"
          placeholder="Your advantage vs this competitor..."
          items={form.differentiators}
          onChange={(differentiators) => setForm((current) => ({ ...current, differentiators }))}
          marker="checks"
          disabled={isSaving}
        />
        <FormField label="Proof Stat">
          {(id) => (
            <Input
              id={id}
              placeholder="e.g. Customers switching from Salesforce cut their CRM costs by 40%"
              value={form.stat}
              disabled={isSaving}
              onChange={edit("stat")}
            />
          )}
        </FormField>
        <FormField
          label="Pivot Line"
          help="A suggested line for the rep to say out loud to redirect the conversation."
        >
          {(id) => (
            <Textarea
              id={id}
              className="min-h-[60px] resize-none"
              placeholder={'e.g. "What specifically do you value about their offering?"'}
              value={form.pivot_line}
              disabled={isSaving}
              onChange={edit("pivot_line")}
            />
          )}
        </FormField>
      </div>
      <CardDialogFooter
        isEditing={competitor !== null}
        addLabel="Add Competitor"
        isSaving={isSaving}
        canSave={form.name.trim() !== "" && form.differentiators.length > 0}
        onSave={() => onSave(form)}
        onClose={() => onOpenChange(false)}
      />
    </>
  );
}

export function CompetitorDialog(props: CompetitorDialogProps) {
  const isEditing = props.competitor !== null;
  return (
    <DialogFrame
      open={props.open}
      onOpenChange={props.onOpenChange}
      title={isEditing ? "Edit Competitor" : "Add Competitor"}
      description={
        isEditing
          ? "Update this competitor's battle card."
          : "Add a competitor and your strongest differentiators against them."
      }
    >
      <CompetitorFormBody key={props.competitor?.id ?? "new"} {...props} />
    </DialogFrame>
  );
}
