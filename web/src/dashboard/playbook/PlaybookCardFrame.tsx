import type { ReactNode } from "react";

import { CardMenu } from "@/dashboard/CardMenu";
import { cn } from "@/ui/cn";
import { Switch } from "@/ui/Switch";

export type CardActions = {
  onEdit: () => void;
  onDelete: () => void;
  onToggle: (id: string, enabled: boolean) => void;
};

export type PlaybookCardFrameProps = CardActions & {
  id: string;
  enabled: boolean;
  chip: ReactNode;
  children: ReactNode;
  /** The bottom left of the card. */
  footer?: ReactNode;
};

/** What both kinds of card share: the dimming when off, the switch, the chip, and the Edit and Delete menu. */
export function PlaybookCardFrame({
  id,
  enabled,
  chip,
  children,
  footer,
  onEdit,
  onDelete,
  onToggle,
}: PlaybookCardFrameProps) {
  return (
    <div
      data-card={id}
      data-enabled={enabled}
      className={cn(
        "flex flex-col gap-3 rounded-xl border bg-card/80 p-4 transition-opacity",
        !enabled && "opacity-50",
      )}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">{chip}</div>
        <Switch
          checked={enabled}
          title={enabled ? "Disable" : "Enable"}
          aria-label={enabled ? "Disable" : "Enable"}
          onCheckedChange={() => onToggle(id, !enabled)}
        />
      </div>
      <div className="flex min-w-0 flex-col gap-2">{children}</div>
      <div className="mt-auto flex items-center justify-between gap-2 text-xs text-muted-foreground">
        {footer ?? <span />}
        <CardMenu label="Card actions" onEdit={onEdit} onDelete={onDelete} />
      </div>
    </div>
  );
}
