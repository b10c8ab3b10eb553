import type { ReactNode } from "react";

import { CustomSttProviderList } from "@/ai/settings/CustomSttProviderList";
import { ProviderSettings, type ProviderSettingsProps } from "@/ai/settings/ProviderSettings";
import { useSettings } from "@/core/useSettings";
import { PageLayout } from "@/dashboard/PageLayout";
import { SectionHeader } from "@/ui/SectionHeader";

/** One kind's section: its heading, what goes before the choice (if anything), then the choice itself. */
function ProvidersSection({ before, ...choice }: ProviderSettingsProps & { before?: ReactNode }) {
  return (
    <section id={`${choice.kind.toLowerCase()}-providers`} className="flex flex-col gap-4">
      <SectionHeader
        isMainTitle
        title={`${choice.kind} Providers`}
        description={`Select your preferred ${choice.kind} service provider to get started.`}
      />
      {before}
      <ProviderSettings {...choice} />
    </section>
  );
}

/** Where chat answers and transcriptions come from when the hosted service is off. */
export function DevSpacePage() {
  const settings = useSettings();
  return (
    <PageLayout title="Dev Space" description="Manage your dev space">
      <ProvidersSection
        kind="AI"
        providers={settings.allAiProviders}
        selected={settings.selectedAIProvider}
        onSelect={settings.onSetSelectedAIProvider}
        variables={settings.variables}
      />
      <ProvidersSection
        kind="STT"
        before={<CustomSttProviderList providers={settings.allSttProviders} />}
        providers={settings.allSttProviders}
        selected={settings.selectedSttProvider}
        onSelect={settings.onSetSelectedSttProvider}
        variables={settings.sttVariables}
      />
    </PageLayout>
  );
}
