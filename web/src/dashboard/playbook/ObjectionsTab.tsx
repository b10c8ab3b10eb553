import { ShieldAlertIcon } from "lucide-react";

import type { PlaybookObjection } from "@/data/playbookStore";
import { CardsTab, type PlaybookTabProps } from "@/dashboard/playbook/CardsTab";
import { ObjectionCard } from "@/dashboard/playbook/ObjectionCard";
import { ObjectionDialog, type ObjectionForm } from "@/dashboard/playbook/ObjectionDialog";

const TEXTS = {
  kind: "objection",
  emptyHeader: "Add objections you hear on calls — the AI will surface rebuttals instantly.",
  addLabel: "Add Objection",
  emptyTitle: "No objections yet",
  emptyDescription: 'Add common objections like "too expensive" or "not the right time"',
} as const;

export function ObjectionsTab(props: PlaybookTabProps<PlaybookObjection, ObjectionForm>) {
  return (
    <CardsTab
      {...props}
      texts={TEXTS}
      icon={ShieldAlertIcon}
      displayName={(objection) => objection.label || objection.trigger_phrase}
      renderCard={(objection, actions) => <ObjectionCard objection={objection} {...actions} />}
      renderDialog={(dialog) => <ObjectionDialog {...dialog} />}
    />
  );
}
