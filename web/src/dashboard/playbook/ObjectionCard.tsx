import type { PlaybookObjection } from "@/data/playbookStore";
import { CARD_ITEMS_SHOWN, countOf, moreLine } from "@/dashboard/playbook/cardTexts";
import { type CardActions, PlaybookCardFrame } from "@/dashboard/playbook/PlaybookCardFrame";

export type ObjectionCardProps = CardActions & { objection: PlaybookObjection };

export function ObjectionCard({ objection, ...actions }: ObjectionCardProps) {
  const more = moreLine(objection.rebuttals, "rebuttals");
  return (
    <PlaybookCardFrame
      id={objection.id}
      enabled={objection.is_enabled}
      chip={
        <span className="inline-block max-w-full truncate rounded-md bg-red-500/10 px-2 py-0.5 text-xs font-medium text-red-600 dark:text-red-400">
          &quot;{objection.trigger_phrase}&quot;
        </span>
      }
      footer={<span>{countOf(objection.rebuttals.length, "rebuttal")}</span>}
      {...actions}
    >
      <span className="truncate font-semibold">{objection.label}</span>
      <ol className="flex flex-col gap-1 text-sm text-muted-foreground">
        {objection.rebuttals.slice(0, CARD_ITEMS_SHOWN).map((rebuttal, index) => (
          <li key={index} className="truncate">
            {index + 1}. {rebuttal}
          </li>
        ))}
      </ol>
      {more && <span className="text-xs text-muted-foreground">{more}</span>}
    </PlaybookCardFrame>
  );
}
