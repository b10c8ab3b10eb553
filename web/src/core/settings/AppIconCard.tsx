import { SwitchCard } from "@/core/settings/SwitchCard";
import { useApp } from "@/core/useApp";

export function AppIconCard({ className }: { className?: string }) {
  const { customizable, toggleAppIconVisibility } = useApp();
  const visible = customizable.appIcon.isVisible;
  return (
    <SwitchCard
      id="app-icon"
      className={className}
      title="App Icon Stealth Mode"
      description="Control dock/taskbar icon visibility when window is hidden for maximum discretion"
      label={visible ? "Hide Icon from Dock/Taskbar" : "Show Icon in Dock/Taskbar"}
      note={`Toggle to make App Icon ${visible ? "Hidden" : "Visible"}`}
      checked={visible}
      onCheckedChange={toggleAppIconVisibility}
      switchLabel="Toggle app icon visibility"
    />
  );
}
