import type { ComponentType, ReactNode } from "react";
import { ShieldAlertIcon, SwordsIcon } from "lucide-react";

import { PageLayout } from "@/dashboard/PageLayout";
import { CompetitorsTab } from "@/dashboard/playbook/CompetitorsTab";
import { ObjectionsTab } from "@/dashboard/playbook/ObjectionsTab";
import { usePlaybook } from "@/dashboard/playbook/usePlaybook";
import { Badge } from "@/ui/Badge";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/Tabs";

type PlaybookTab = { title: string; icon: ComponentType; count: number; content: ReactNode };

function TabLabel({ icon: Icon, title, count }: PlaybookTab) {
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
  const { objections, competitors, operations, isLoading, isSaving } = usePlaybook();
  const marks = { isLoading, isSaving };
  const tabs: PlaybookTab[] = [
    {
      title: "Objections",
      icon: ShieldAlertIcon,
      count: objections.length,
      content: <ObjectionsTab cards={objections} operations={operations.objections} {...marks} />,
    },
    {
      title: "Competitors",
      icon: SwordsIcon,
      count: competitors.length,
      content: <CompetitorsTab cards={competitors} operations={operations.competitors} {...marks} />,
    },
  ];
  return (
    <PageLayout
      title="Playbook"
      description="Manage your live call cards — objection rebuttals and competitor battle cards"
    >
      <Tabs defaultValue="objections">
        <TabsList>
          {tabs.map((tab) => (
            <TabsTrigger key={tab.title} value={tab.title.toLowerCase()}>
              <TabLabel {...tab} />
            </TabsTrigger>
          ))}
        </TabsList>
        {tabs.map((tab) => (
          <TabsContent key={tab.title} value={tab.title.toLowerCase()}>
            {tab.content}
          </TabsContent>
        ))}
      </Tabs>
    </PageLayout>
  );
}
