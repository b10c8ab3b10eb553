import { type SetStateAction, useState } from "react";

import type { BusinessInfo } from "@/data/businessStore";
import { FormField } from "@/dashboard/FormField";
import { COMPANY_SIZES, INDUSTRIES } from "@/dashboard/business/businessChoices";
import { useBusinessInfo } from "@/dashboard/business/useBusinessInfo";
import { textFieldBinder } from "@/dashboard/textFieldBinder";
import { Button } from "@/ui/Button";
import { Input } from "@/ui/Input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";
import { Textarea } from "@/ui/Textarea";

type ProfileForm = Pick<
  BusinessInfo,
  "company_name" | "industry" | "website" | "description" | "target_customer" | "value_prop" | "company_size"
>;

const EMPTY_FORM: ProfileForm = {
  company_name: "",
  industry: "",
  website: "",
  description: "",
  target_customer: "",
  value_prop: "",
  company_size: "",
};

const INDUSTRY_CHOICES = INDUSTRIES.map((industry) => ({ value: industry, label: industry }));

type ChoiceFieldProps = {
  label: string;
  placeholder: string;
  choices: readonly { value: string; label: string }[];
  value: string;
  onChange: (value: string) => void;
  disabled: boolean;
};

/** A labelled pick from a fixed list of choices. */
function ChoiceField({ label, placeholder, choices, value, onChange, disabled }: ChoiceFieldProps) {
  return (
    <FormField label={label}>
      {(id) => (
        <Select value={value} onValueChange={onChange} disabled={disabled}>
          <SelectTrigger id={id} className="w-full">
            <SelectValue placeholder={placeholder} />
          </SelectTrigger>
          <SelectContent>
            {choices.map((choice) => (
              <SelectItem key={choice.value} value={choice.value}>
                {choice.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      )}
    </FormField>
  );
}

function formOf(info: BusinessInfo): ProfileForm {
  const { company_name, industry, website, description, target_customer, value_prop, company_size } = info;
  return { company_name, industry, website, description, target_customer, value_prop, company_size };
}

/** The company profile that calls are given as context. */
export function BusinessInfoForm() {
  const { businessInfo, isLoading, isSaving, updateInfo } = useBusinessInfo();
  const [form, setForm] = useState<ProfileForm>(EMPTY_FORM);
  const [hasChanges, setHasChanges] = useState(false);

  // The fields follow the loaded profile whenever it changes (the first load, each save).
  const [shownInfo, setShownInfo] = useState(businessInfo);
  if (businessInfo !== shownInfo) {
    setShownInfo(businessInfo);
    if (businessInfo) setForm(formOf(businessInfo));
  }

  if (isLoading) return <p className="text-sm text-muted-foreground">Loading...</p>;

  const change = (update: SetStateAction<ProfileForm>) => {
    setForm(update);
    setHasChanges(true);
  };
  const text = textFieldBinder(form, change, isSaving);
  const choice = (field: "industry" | "company_size") => ({
    value: form[field],
    onChange: (value: string) => change((current) => ({ ...current, [field]: value })),
    disabled: isSaving,
  });

  const save = async () => {
    try {
      await updateInfo(form);
      setHasChanges(false);
    } catch {
      // The hook keeps and logs the failure; the form stays as typed, still marked as changed.
    }
  };

  return (
    <div className="flex flex-col gap-5">
      <div className="grid gap-4 md:grid-cols-2">
        <FormField label="Company Name">
          {(id) => <Input id={id} placeholder="Acme Corp" {...text("company_name")} />}
        </FormField>
        <ChoiceField
          label="Industry"
          placeholder="Select industry..."
          choices={INDUSTRY_CHOICES}
          {...choice("industry")}
        />
        <FormField label="Website">
          {(id) => <Input id={id} placeholder="https://acme.com" {...text("website")} />}
        </FormField>
        <ChoiceField
          label="Company Size"
          placeholder="Select size..."
          choices={COMPANY_SIZES}
          {...choice("company_size")}
        />
      </div>
      <FormField label="What You Sell" hint="— one sentence description">
        {(id) => (
          <Input
            id={id}
            placeholder="CRM software that helps sales teams close deals 30% faster"
            {...text("description")}
          />
        )}
      </FormField>
      <FormField label="Target Customer" hint="— who you sell to">
        {(id) => (
          <Input
            id={id}
            placeholder="B2B SaaS companies with 10–200 employees, VP Sales or RevOps"
            {...text("target_customer")}
          />
        )}
      </FormField>
      <FormField label="Value Proposition" hint="— why customers choose you">
        {(id) => (
          <Textarea
            id={id}
            className="min-h-20 resize-none"
            placeholder="We replace manual CRM entry with AI that auto-fills from call transcripts, saving reps 2 hours/day and improving forecast accuracy by 40%."
            {...text("value_prop")}
          />
        )}
      </FormField>
      <p className="text-xs text-muted-foreground">
        This is loaded into the AI during live calls to power objection rebuttals and post-call verdicts.
      </p>
      <div>
        <Button disabled={!hasChanges || isSaving} onClick={() => void save()}>
          {isSaving ? "Saving..." : "Save Changes"}
        </Button>
      </div>
    </div>
  );
}
