import { CustomSttProviderList } from "@/ai/settings/CustomSttProviderList";
import { ProviderSettings } from "@/ai/settings/ProviderSettings";
import { useSettings } from "@/core/useSettings";
import { PageLayout } from "@/dashboard/PageLayout";
import { SectionHeader } from "@/ui/SectionHeader";

/** Where chat answers and transcriptions come from when the hosted service is off. */
export function DevSpacePage() {
  const settings = useSettings();
  return (
    <PageLayout title="Dev Space" description="Manage your dev space">
      <section id="ai-providers" className="flex flex-col gap-4">
        <SectionHeader
          isMainTitle
          title="AI Providers"
          description="Select your preferred AI service provider to get started."
        />
        <ProviderSettings
          kind="AI"
          providers={settings.allAiProviders}
          selected={settings.selectedAIProvider}
          onSelect={settings.onSetSelectedAIProvider}
          variables={settings.variables}
        />
      </section>
      <section id="stt-providers" className="flex flex-col gap-4">
        <SectionHeader
          isMainTitle
          title="STT Providers"
          description="Select your preferred STT service provider to get started."
        />
        <CustomSttProviderList providers={settings.allSttProviders} />
        <ProviderSettings
          kind="STT"
          providers={settings.allSttProviders}
          selected={settings.selectedSttProvider}
          onSelect={settings.onSetSelectedSttProvider}
          variables={settings.sttVariables}
        />
      </section>
    </PageLayout>
  );
}
