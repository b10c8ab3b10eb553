import type { ComponentType } from "react";
import { ShieldAlertIcon, SwordsIcon } from "lucide-react";

import { PageLayout } from "@/dashboard/PageLayout";
import { CompetitorsTab } from "@/dashboard/playbook/CompetitorsTab";
import { ObjectionsTab } from "@/dashboard/playbook/ObjectionsTab";
import { usePlaybook } from "@/dashboard/playbook/usePlaybook";
import { Badge } from "@/ui/Badge";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/Tabs";

function TabLabel({ icon: Icon, title, count }: { icon: ComponentType; title: string; count: number }) {
  return (
    <>
      <Icon />
      {title}
      {count > 0 && (
        <Badge variant="secondary" className="px-1.5">
          {count}
        </Badge>
      )}
    </>
  );
}

/** The live call cards: objections with their rebuttals and competitors with their battle cards. */
export function PlaybookPage() {
  const playbook = usePlaybook();
  const { objections, competitors, isLoading, isSaving } = playbook;
  return (
    <PageLayout
      title="Playbook"
      description="Manage your live call cards — objection rebuttals and competitor battle cards"
    >
      <Tabs defaultValue="objections">
        <TabsList>
          <TabsTrigger value="objections">
            <TabLabel icon={ShieldAlertIcon} title="Objections" count={objections.length} />
          </TabsTrigger>
          <TabsTrigger value="competitors">
            <TabLabel icon={SwordsIcon} title="Competitors" count={competitors.length} />
          </TabsTrigger>
        </TabsList>
        <TabsContent value="objections">
          <ObjectionsTab
            cards={objections}
            isLoading={isLoading}
            isSaving={isSaving}
            onAdd={playbook.addObjection}
            onEdit={playbook.editObjection}
            onDelete={playbook.removeObjection}
            onToggle={playbook.toggleObjectionEnabled}
          />
        </TabsContent>
        <TabsContent value="competitors">
          <CompetitorsTab
            cards={competitors}
            isLoading={isLoading}
            isSaving={isSaving}
            onAdd={playbook.addCompetitor}
            onEdit={playbook.editCompetitor}
            onDelete={playbook.removeCompetitor}
            onToggle={playbook.toggleCompetitorEnabled}
          />
        </TabsContent>
      </Tabs>
    </PageLayout>
  );
}
