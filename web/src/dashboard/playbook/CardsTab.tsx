import type { ComponentType, ReactNode } from "react";

import type { CardBase } from "@/data/playbookCards";
import { CardGrid } from "@/dashboard/CardGrid";
import type { CardDialogProps } from "@/dashboard/playbook/CardDialog";
import { countOf } from "@/dashboard/playbook/cardTexts";
import { DeleteCardDialog } from "@/dashboard/playbook/DeleteCardDialog";
import type { CardActions } from "@/dashboard/playbook/PlaybookCardFrame";
import type { PlaybookCardOperations } from "@/dashboard/playbook/usePlaybook";
import { useEditDialogs } from "@/dashboard/useEditDialogs";

/** What a tab of the playbook page gets: its list, the hook's marks and its actions. */
export type PlaybookTabProps<Card, Form> = {
  cards: Card[];
  isLoading: boolean;
  isSaving: boolean;
  productId?: string | null;
  operations: PlaybookCardOperations<Form, Form>;
};

export type CardsTabTexts = {
  kind: "objection" | "competitor";
  emptyHeader: string;
  addLabel: string;
  emptyTitle: string;
  emptyDescription: string;
};

type CardsTabProps<Card, Form> = PlaybookTabProps<Card, Form> & {
  texts: CardsTabTexts;
  icon: ComponentType;
  renderCard: (card: Card, actions: CardActions) => ReactNode;
  renderDialog: (props: CardDialogProps<Card, Form>) => ReactNode;
  displayName: (card: Card) => string;
};

// The hook logs a refused switch and puts the card back; nothing is left for the tab to do.
const putBackByTheHook = () => {};

/** One tab of the playbook: its header with the add button, then the grid of cards or the empty panel. */
export function CardsTab<Card extends CardBase, Form>(props: CardsTabProps<Card, Form>) {
  const { cards, isLoading, isSaving, productId, operations, texts, icon } = props;
  const { dialogOpen, setDialogOpen, editing, openDialog, deleting, setDeleting } = useEditDialogs<Card>();
  const active = cards.filter((card) => card.is_enabled).length;

  // The dialogs stay mounted while the lists are read again after a save.
  return (
    <div className="flex flex-col gap-4">
      {isLoading ? (
        <p className="py-12 text-center text-sm text-muted-foreground">Loading...</p>
      ) : (
        <CardGrid
          summary={
            cards.length === 0 ? texts.emptyHeader : `${countOf(cards.length, texts.kind)} — ${active} active`
          }
          addLabel={texts.addLabel}
          onAdd={() => openDialog(null)}
          empty={{ icon, title: texts.emptyTitle, description: texts.emptyDescription }}
          isEmpty={cards.length === 0}
        >
          {cards.map((card) => (
            <div key={card.id} className="contents">
              {props.renderCard(card, {
                onEdit: () => openDialog(card),
                onDelete: () => setDeleting(card),
                onToggle: (id, enabled) => void operations.toggle(id, enabled).catch(putBackByTheHook),
              })}
            </div>
          ))}
        </CardGrid>
      )}
      {props.renderDialog({
        open: dialogOpen,
        onOpenChange: setDialogOpen,
        card: editing,
        onSave: (form) => (editing ? operations.edit(editing.id, form) : operations.add(form)),
        isSaving,
        productId,
      })}
      <DeleteCardDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        name={deleting ? props.displayName(deleting) : ""}
        kind={texts.kind}
        onDelete={async () => {
          if (deleting) await operations.remove(deleting.id);
        }}
      />
    </div>
  );
}
