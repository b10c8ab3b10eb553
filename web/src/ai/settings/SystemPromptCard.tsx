import { CheckIcon } from "lucide-react";

import { CardMenu } from "@/dashboard/CardMenu";
import type { SystemPrompt } from "@/data/systemPromptStore";
import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";

export interface SystemPromptCardProps {
  prompt: SystemPrompt;
  selected: boolean;
  onSelect: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** One saved prompt; a click selects it, its menu edits or deletes it. */
export function SystemPromptCard({ prompt, selected, onSelect, onEdit, onDelete }: SystemPromptCardProps) {
  return (
    <Card
      role="button"
      tabIndex={0}
      aria-pressed={selected}
      data-selected={selected}
      onClick={onSelect}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === "Enter" || event.key === " ")) {
          event.preventDefault();
          onSelect();
        }
      }}
      className={cn(
        "relative cursor-pointer gap-2 px-4 py-4 transition-colors hover:border-primary/50",
        selected && "border-primary bg-primary/5",
      )}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="flex min-w-0 items-center gap-2">
          {selected && <CheckIcon aria-label="Selected" className="size-4 shrink-0 text-primary" />}
          <p className="line-clamp-1 text-sm font-semibold">{prompt.name}</p>
        </div>
        {/* The menu's own clicks must not select the card. */}
        <div onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
          <CardMenu label={`Actions for ${prompt.name}`} onEdit={onEdit} onDelete={onDelete} />
        </div>
      </div>
      <p className="line-clamp-3 text-xs whitespace-pre-wrap text-muted-foreground">{prompt.prompt}</p>
      <p className="text-[10px] text-muted-foreground">{prompt.created_at}</p>
    </Card>
  );
}
