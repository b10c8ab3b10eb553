import { SwitchCard } from "@/core/settings/SwitchCard";
import { useApp } from "@/core/useApp";

export function AlwaysOnTopCard({ className }: { className?: string }) {
  const { customizable, toggleAlwaysOnTop } = useApp();
  const enabled = customizable.alwaysOnTop.isEnabled;
  const switchText = `Toggle to ${enabled ? "Disabled" : "Enabled"} always on top`;
  return (
    <SwitchCard
      id="always-on-top"
      className={className}
      title="Always On Top Mode"
      description="Control whether the window stays above all other applications"
      label={enabled ? "Disable Always On Top" : "Enable Always On Top"}
      note={
        enabled
          ? "Window stays above all other applications (default)"
          : "Window behaves like normal applications"
      }
      checked={enabled}
      onCheckedChange={toggleAlwaysOnTop}
      switchLabel={switchText}
      switchTitle={switchText}
    />
  );
}
