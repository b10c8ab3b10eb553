import { SwordsIcon } from "lucide-react";

import type { PlaybookCompetitor } from "@/data/playbookStore";
import { CardsTab, type PlaybookTabProps } from "@/dashboard/playbook/CardsTab";
import { CompetitorCard } from "@/dashboard/playbook/CompetitorCard";
import { CompetitorDialog, type CompetitorForm } from "@/dashboard/playbook/CompetitorDialog";

const TEXTS = {
  kind: "competitor",
  emptyHeader: "Add competitors you go up against — battle cards pop up the moment they're mentioned.",
  addLabel: "Add Competitor",
  emptyTitle: "No competitors yet",
  emptyDescription: 'Add competitors like "Salesforce" or "HubSpot" so battle cards show up automatically',
} as const;

export function CompetitorsTab(props: PlaybookTabProps<PlaybookCompetitor, CompetitorForm>) {
  return (
    <CardsTab
      {...props}
      texts={TEXTS}
      icon={SwordsIcon}
      displayName={(competitor) => competitor.name}
      renderCard={(competitor, actions) => <CompetitorCard competitor={competitor} {...actions} />}
      renderDialog={(dialog) => <CompetitorDialog {...dialog} />}
    />
  );
}
