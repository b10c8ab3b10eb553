import type { PlaybookCompetitor } from "@/data/playbookStore";
import { CARD_ITEMS_SHOWN, moreLine } from "@/dashboard/playbook/cardTexts";
import { type CardActions, PlaybookCardFrame } from "@/dashboard/playbook/PlaybookCardFrame";

export type CompetitorCardProps = CardActions & { competitor: PlaybookCompetitor };

export function CompetitorCard({ competitor, ...actions }: CompetitorCardProps) {
  const more = moreLine(competitor.differentiators, "differentiators");
  return (
    <PlaybookCardFrame
      id={competitor.id}
      enabled={competitor.is_enabled}
      chip={
        <span className="inline-block max-w-full truncate rounded-md bg-blue-500/10 px-2 py-0.5 text-xs font-medium text-blue-600 dark:text-blue-400">
          {competitor.name}
        </span>
      }
      footer={
        competitor.pivot_line ? (
          <span className="max-w-[70%] truncate italic">&quot;{competitor.pivot_line}&quot;</span>
        ) : undefined
      }
      {...actions}
    >
      <ul className="flex flex-col gap-1 text-sm text-muted-foreground">
        {competitor.differentiators.slice(0, CARD_ITEMS_SHOWN).map((differentiator, index) => (
          <li key={index} className="truncate">
            ✓ {differentiator}
          </li>
        ))}
      </ul>
      {more && <span className="text-xs text-muted-foreground">{more}</span>}
      {competitor.stat && <span className="truncate text-sm">📊 {competitor.stat}</span>}
    </PlaybookCardFrame>
  );
}
