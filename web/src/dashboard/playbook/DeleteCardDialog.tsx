import { TriangleAlertIcon } from "lucide-react";

import { ConfirmDeleteDialog } from "@/dashboard/ConfirmDeleteDialog";

export type DeleteCardDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The objection's label (its trigger phrase when the label is empty) or the competitor's name. */
  name: string;
  kind: "objection" | "competitor";
  onDelete: () => Promise<void>;
};

export function DeleteCardDialog({ open, onOpenChange, name, kind, onDelete }: DeleteCardDialogProps) {
  return (
    <ConfirmDeleteDialog
      open={open}
      onOpenChange={onOpenChange}
      showCloseButton={false}
      icon={
        <span className="flex size-10 items-center justify-center rounded-full bg-red-500/10 text-red-600 dark:text-red-400">
          <TriangleAlertIcon className="size-5" />
        </span>
      }
      title={`Delete ${kind === "objection" ? "Objection" : "Competitor"}`}
      question={`Are you sure you want to delete "${name}"?`}
      note="This action cannot be undone. This card will no longer appear during live calls."
      onDelete={onDelete}
      onFailure={(failure) => console.error("Failed to delete:", failure)}
    />
  );
}
