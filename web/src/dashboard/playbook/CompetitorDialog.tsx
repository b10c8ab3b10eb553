import type { NewCompetitor, PlaybookCompetitor } from "@/data/playbookStore";
import { FormField } from "@/dashboard/FormField";
import { type CardDialogProps, CardFormDialog } from "@/dashboard/playbook/CardDialog";
import { CardItemList } from "@/dashboard/playbook/CardItemList";
import { Input } from "@/ui/Input";
import { Textarea } from "@/ui/Textarea";

export type CompetitorForm = Required<NewCompetitor>;

const TEXTS = {
  kind: "Competitor",
  editDescription: "Update this competitor's battle card.",
  addDescription: "Add a competitor and your strongest differentiators against them.",
};

function formOf(competitor: PlaybookCompetitor | null, productId: string | null): CompetitorForm {
  if (!competitor) return { name: "", differentiators: [], stat: "", pivot_line: "", product_id: productId };
  const { name, differentiators, stat, pivot_line, product_id } = competitor;
  return { name, differentiators: [...differentiators], stat, pivot_line, product_id };
}

export function CompetitorDialog(props: CardDialogProps<PlaybookCompetitor, CompetitorForm>) {
  return (
    <CardFormDialog
      {...props}
      texts={TEXTS}
      formOf={formOf}
      canSave={(form) => form.name.trim() !== "" && form.differentiators.length > 0}
      fields={({ form, change, text, disabled }) => (
        <>
          <FormField
            label="Competitor Name *"
            help="Detected in transcript — spelling must match how prospects say it."
          >
            {(id) => <Input id={id} placeholder="e.g. Salesforce, HubSpot, Pipedrive" {...text("name")} />}
          </FormField>
          <CardItemList
            label="Differentiators *"
            placeholder="Your advantage vs this competitor..."
            items={form.differentiators}
            onChange={(differentiators) => change({ differentiators })}
            marker="checks"
            disabled={disabled}
          />
          <FormField label="Proof Stat">
            {(id) => (
              <Input
                id={id}
                placeholder="e.g. Customers switching from Salesforce cut their CRM costs by 40%"
                {...text("stat")}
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
                {...text("pivot_line")}
              />
            )}
          </FormField>
        </>
      )}
    />
  );
}
