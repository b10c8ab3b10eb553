import { AudioWaveform, Mic } from "lucide-react";
import { memo, type ReactNode } from "react";

import { cn } from "@/ui/cn";

export interface VadModeToggleProps {
  isVadMode: boolean;
  onModeChange: (isVadMode: boolean) => void;
  disabled?: boolean;
}

function Segment({
  active,
  disabled,
  onClick,
  icon,
  title,
  detail,
}: {
  active: boolean;
  disabled: boolean;
  onClick: () => void;
  icon: ReactNode;
  title: string;
  detail: string;
}) {
  return (
    <button
      type="button"
      aria-pressed={active}
      disabled={disabled}
      onClick={onClick}
      className={cn(
        "flex flex-1 cursor-pointer items-center justify-center gap-2 rounded-lg px-3 py-1.5 text-left transition-all disabled:pointer-events-none disabled:opacity-50",
        active ? "bg-background text-foreground shadow-sm" : "text-muted-foreground hover:text-foreground",
      )}
    >
      {icon}
      <span className="flex flex-col leading-tight">
        <span className="text-sm font-medium">{title}</span>
        <span className="text-[10px] text-muted-foreground">{detail}</span>
      </span>
    </button>
  );
}

/** The switch between voice-activity detection and recordings the user starts and ends. */
export const VadModeToggle = memo(function VadModeToggle({
  isVadMode,
  onModeChange,
  disabled = false,
}: VadModeToggleProps) {
  return (
    <div data-slot="vad-mode-toggle" className="flex w-full gap-1 rounded-xl bg-muted p-1">
      <Segment
        active={isVadMode}
        disabled={disabled}
        onClick={() => onModeChange(true)}
        icon={<AudioWaveform className="size-4 shrink-0" />}
        title="Auto-detect"
        detail="(voice activity)"
      />
      <Segment
        active={!isVadMode}
        disabled={disabled}
        onClick={() => onModeChange(false)}
        icon={<Mic className="size-4 shrink-0" />}
        title="Manual"
        detail="(press to record)"
      />
    </div>
  );
});
