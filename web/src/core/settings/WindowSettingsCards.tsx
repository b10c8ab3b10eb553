import { AlwaysOnTopCard } from "@/core/settings/AlwaysOnTopCard";
import { AppIconCard } from "@/core/settings/AppIconCard";
import { AutostartCard } from "@/core/settings/AutostartCard";
import { ThemeCard } from "@/core/settings/ThemeCard";

/** How the windows look and behave, in the order the settings page shows them. */
export function WindowSettingsCards() {
  return (
    <>
      <ThemeCard />
      <AutostartCard />
      <AppIconCard />
      <AlwaysOnTopCard />
    </>
  );
}
