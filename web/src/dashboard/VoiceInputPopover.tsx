import { Mic } from "lucide-react";

import { useApp } from "@/core/useApp";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";

interface VoiceInputPopoverProps {
  micOpen: boolean;
  setMicOpen: (open: boolean) => void;
  isRecording: boolean;
  setIsRecording: (recording: boolean) => void;
  disabled?: boolean;
}

/** The microphone button: starts or ends dictation, or says why it cannot while no speech provider is set. */
export function VoiceInputPopover({
  micOpen,
  setMicOpen,
  isRecording,
  setIsRecording,
  disabled = false,
}: VoiceInputPopoverProps) {
  const { TalveroApiEnabled, selectedSttProvider } = useApp();
  const speechAvailable = TalveroApiEnabled || !!selectedSttProvider.provider;

  return (
    <Popover
      open={micOpen && !speechAvailable}
      onOpenChange={(open) => {
        if (speechAvailable) setIsRecording(!isRecording);
        else setMicOpen(open);
      }}
    >
      <PopoverTrigger asChild>
        <Button
          size="icon"
          variant="outline"
          disabled={disabled}
          title={isRecording ? "Recording..." : "Voice input"}
          aria-label={isRecording ? "Recording..." : "Voice input"}
        >
          <Mic className={cn(isRecording && "animate-pulse text-red-500")} />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" side="top" className="w-72">
        <div className="flex flex-col gap-1">
          <p className="text-sm font-medium">Speech Provider Required</p>
          <p className="text-xs text-muted-foreground">Provider not configured</p>
          <p className="text-xs text-muted-foreground">
            Configure a speech provider in settings to enable voice input.
          </p>
        </div>
      </PopoverContent>
    </Popover>
  );
}
