import { getPlatform } from "@/core/getPlatform";
import { soundSettingsHints } from "@/dashboard/settings/soundSettingsHints";

/** Tells the user where the system keeps its default audio devices, for when a chosen device does not work. */
export function DeviceHints() {
  const { microphone, speakers } = soundSettingsHints[getPlatform()];
  return (
    <div
      data-slot="device-hints"
      className="flex flex-col gap-2 rounded-xl border border-amber-500/30 bg-amber-500/10 p-4 text-xs leading-relaxed text-foreground"
    >
      <p>
        <strong>⚠️ If selected devices don't work:</strong> Please verify your default system audio settings.
        Go to <strong>{microphone}</strong> for microphone and <strong>{speakers}</strong> for
        speakers/headphones. Ensure the correct devices are set as default in your operating system.
      </p>
      <p>
        <strong>Note:</strong> If the selected device fails or is unavailable, Talvo will automatically fall
        back to your system's default audio devices.
      </p>
    </div>
  );
}
