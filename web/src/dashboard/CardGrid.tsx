import type { ReactNode } from "react";
import { PlusIcon } from "lucide-react";

import { Button } from "@/ui/Button";
import { EmptyState, type EmptyStateProps } from "@/ui/EmptyState";

export type CardGridProps = {
  /** The line left of the add button: how many there are, or an invitation when there are none. */
  summary: string;
  addLabel: string;
  onAdd: () => void;
  /** What stands in place of the grid when it is empty. */
  empty: Omit<EmptyStateProps, "isLoading">;
  isEmpty: boolean;
  /** The cards. */
  children: ReactNode;
};

/** A page's list of cards: the summary with the add button, then the grid, or the empty panel without cards. */
export function CardGrid({ summary, addLabel, onAdd, empty, isEmpty, children }: CardGridProps) {
  return (
    <>
      <div className="flex items-center justify-between gap-4">
        <p className="text-sm text-muted-foreground">{summary}</p>
        <Button size="sm" onClick={onAdd}>
          <PlusIcon />
          {addLabel}
        </Button>
      </div>
      {isEmpty ? (
        <EmptyState {...empty} />
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3 2xl:grid-cols-4">{children}</div>
      )}
    </>
  );
}
