import { useId } from "react";

import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";
import { Label } from "@/ui/Label";
import { SectionHeader } from "@/ui/SectionHeader";
import { Switch } from "@/ui/Switch";

export interface SwitchCardProps {
  /** The card's element id. */
  id: string;
  title: string;
  description: string;
  label: string;
  note: string;
  checked: boolean;
  onCheckedChange: (checked: boolean) => Promise<void>;
  switchLabel: string;
  switchTitle?: string;
  className?: string;
}

/** A window settings card: its header, then one row with a label, a note and the switch. */
export function SwitchCard({
  id,
  title,
  description,
  label,
  note,
  checked,
  onCheckedChange,
  switchLabel,
  switchTitle,
  className,
}: SwitchCardProps) {
  const switchId = useId();
  return (
    <Card id={id} className={cn("gap-4 px-6", className)}>
      <SectionHeader title={title} description={description} isMainTitle />
      <div className="flex items-center justify-between gap-4">
        <div className="flex flex-col gap-1">
          <Label htmlFor={switchId} className="text-sm font-medium">
            {label}
          </Label>
          <p className="text-xs text-muted-foreground">{note}</p>
        </div>
        <Switch
          id={switchId}
          checked={checked}
          onCheckedChange={(value) => void onCheckedChange(value)}
          aria-label={switchLabel}
          title={switchTitle}
        />
      </div>
    </Card>
  );
}
