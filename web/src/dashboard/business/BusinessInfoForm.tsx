import { useState } from "react";

import type { BusinessInfo } from "@/data/businessStore";
import { FormField } from "@/dashboard/FormField";
import { COMPANY_SIZES, INDUSTRIES } from "@/dashboard/business/businessChoices";
import { useBusinessInfo } from "@/dashboard/business/useBusinessInfo";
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

  const edit = (field: keyof ProfileForm) => (value: string) => {
    setForm((current) => ({ ...current, [field]: value }));
    setHasChanges(true);
  };
  const text = (field: keyof ProfileForm) => ({
    value: form[field],
    disabled: isSaving,
    onChange: (event: { target: { value: string } }) => edit(field)(event.target.value),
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
        <FormField label="Industry">
          {(id) => (
            <Select value={form.industry} onValueChange={edit("industry")} disabled={isSaving}>
              <SelectTrigger id={id} className="w-full">
                <SelectValue placeholder="Select industry..." />
              </SelectTrigger>
              <SelectContent>
                {INDUSTRIES.map((industry) => (
                  <SelectItem key={industry} value={industry}>
                    {industry}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          )}
        </FormField>
        <FormField label="Website">
          {(id) => <Input id={id} placeholder="https://acme.com" {...text("website")} />}
        </FormField>
        <FormField label="Company Size">
          {(id) => (
            <Select value={form.company_size} onValueChange={edit("company_size")} disabled={isSaving}>
              <SelectTrigger id={id} className="w-full">
                <SelectValue placeholder="Select size..." />
              </SelectTrigger>
              <SelectContent>
                {COMPANY_SIZES.map((size) => (
                  <SelectItem key={size.value} value={size.value}>
                    {size.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          )}
        </FormField>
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
