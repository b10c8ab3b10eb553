import { SwitchCard } from "@/core/settings/SwitchCard";
import { useApp } from "@/core/useApp";

export function AutostartCard({ className }: { className?: string }) {
  const { customizable, toggleAutostart } = useApp();
  // A record stored before launch at login existed has no such field: it was on.
  const enabled = (customizable.autostart as { isEnabled?: boolean } | undefined)?.isEnabled ?? true;
  return (
    <SwitchCard
      id="autostart"
      className={className}
      title="Launch on Startup"
      description="Automatically open Talvo when your system starts"
      label="Open on Start"
      note={
        enabled ? "Talvo will launch automatically on system startup" : "Talvo will not launch automatically"
      }
      checked={enabled}
      onCheckedChange={toggleAutostart}
      switchLabel="Toggle autostart"
    />
  );
}
