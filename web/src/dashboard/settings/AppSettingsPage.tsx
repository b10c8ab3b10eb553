import { AudioDeviceSettings } from "@/call/AudioDeviceSettings";
import { WindowSettingsCards } from "@/core/settings/WindowSettingsCards";
import { PageLayout } from "@/dashboard/PageLayout";
import { DeviceHints } from "@/dashboard/settings/DeviceHints";

export function AppSettingsPage() {
  return (
    <PageLayout title="Settings" description="Manage your settings">
      <WindowSettingsCards />
      <hr className="border-input/50" />
      <AudioDeviceSettings />
      <DeviceHints />
    </PageLayout>
  );
}
