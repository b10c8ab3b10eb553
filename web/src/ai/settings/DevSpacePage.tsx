import type { ReactNode } from "react";

import { CustomSttProviderList } from "@/ai/settings/CustomSttProviderList";
import { ProviderSettings, type ProviderSettingsProps } from "@/ai/settings/ProviderSettings";
import { useSettings } from "@/core/useSettings";
import { PageLayout } from "@/dashboard/PageLayout";
import { PageSection } from "@/dashboard/PageSection";

/** One kind's section: its heading, what goes before the choice (if anything), then the choice itself. */
function ProvidersSection({ before, ...choice }: ProviderSettingsProps & { before?: ReactNode }) {
  return (
    <PageSection
      id={`${choice.kind.toLowerCase()}-providers`}
      title={`${choice.kind} Providers`}
      description={`Select your preferred ${choice.kind} service provider to get started.`}
    >
      {before}
      <ProviderSettings {...choice} />
    </PageSection>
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
        keychainError={settings.providerKeychainErrors.AI}
      />
      <ProvidersSection
        kind="STT"
        before={<CustomSttProviderList providers={settings.allSttProviders} />}
        providers={settings.allSttProviders}
        selected={settings.selectedSttProvider}
        onSelect={settings.onSetSelectedSttProvider}
        variables={settings.sttVariables}
        keychainError={settings.providerKeychainErrors.STT}
      />
    </PageLayout>
  );
}
