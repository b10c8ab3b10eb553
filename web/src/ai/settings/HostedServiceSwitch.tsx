import { useId } from "react";

import { useApp } from "@/core/useApp";
import { SectionHeader } from "@/ui/SectionHeader";
import { Switch } from "@/ui/Switch";

/** Hosted mode on or off: answers and transcriptions from the hosted service, or from the user's providers. */
export function HostedServiceSwitch() {
  const { TalveroApiEnabled, setTalveroApiEnabled } = useApp();
  const switchId = useId();
  return (
    <SectionHeader
      isMainTitle
      title={<label htmlFor={switchId}>{`${TalveroApiEnabled ? "Disable" : "Enable"} Talvero API`}</label>}
      description={
        TalveroApiEnabled
          ? "Using all Talvero APIs for audio, and chat."
          : "Using all your own AI Providers for audio, and chat."
      }
      rightSlot={
        <Switch
          id={switchId}
          checked={TalveroApiEnabled}
          onCheckedChange={(enabled) => void setTalveroApiEnabled(enabled)}
        />
      }
    />
  );
}
