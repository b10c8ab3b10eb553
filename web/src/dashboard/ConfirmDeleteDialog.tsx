import { type ReactNode, useState } from "react";

import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/Dialog";

export type ConfirmDeleteDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  question: ReactNode;
  note: string;
  /** Drawn above the title. */
  icon?: ReactNode;
  showCloseButton?: boolean;
  /** The deletion; the dialog closes when it succeeds and stays open when it throws. */
  onDelete: () => Promise<void>;
  onFailure?: (failure: unknown) => void;
};

/** Asks before deleting; both buttons wait while the deletion runs, the destructive one reading "Deleting...". */
export function ConfirmDeleteDialog({
  open,
  onOpenChange,
  title,
  question,
  note,
  icon,
  showCloseButton,
  onDelete,
  onFailure,
}: ConfirmDeleteDialogProps) {
  const [isDeleting, setDeleting] = useState(false);

  const confirm = async () => {
    setDeleting(true);
    try {
      await onDelete();
      onOpenChange(false);
    } catch (failure) {
      onFailure?.(failure);
    } finally {
      setDeleting(false);
    }
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !isDeleting && onOpenChange(next)}>
      <DialogContent showCloseButton={showCloseButton}>
        <DialogHeader>
          {icon}
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{question}</DialogDescription>
        </DialogHeader>
        <p className="text-sm text-muted-foreground">{note}</p>
        <DialogFooter>
          <Button variant="outline" disabled={isDeleting} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button variant="destructive" disabled={isDeleting} onClick={() => void confirm()}>
            {isDeleting ? "Deleting..." : "Delete"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
