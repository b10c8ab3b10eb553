import { AudioDeviceSettings } from "@/call/AudioDeviceSettings";
import { PageLayout } from "@/dashboard/PageLayout";
import { DeviceHints } from "@/dashboard/settings/DeviceHints";

export function AudioSettingsPage() {
  return (
    <PageLayout
      title="Audio Settings"
      description="Configure your audio input and output devices for voice interaction and system audio capture."
    >
      <AudioDeviceSettings />
      <DeviceHints />
    </PageLayout>
  );
}
