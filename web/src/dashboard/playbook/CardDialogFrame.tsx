import type { ReactNode } from "react";

import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/Dialog";

export type CardDialogFrameProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: string;
  /** The form, made afresh each time the dialog opens (closed content is not kept). */
  children: ReactNode;
};

export function CardDialogFrame({ open, onOpenChange, title, description, children }: CardDialogFrameProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        {children}
      </DialogContent>
    </Dialog>
  );
}

export type CardDialogFooterProps = {
  isEditing: boolean;
  /** "Add Objection" or "Add Competitor". */
  addLabel: string;
  isSaving: boolean;
  canSave: boolean;
  onSave: () => Promise<unknown>;
  onClose: () => void;
};

/** Cancel and save; the dialog closes when the save succeeds and keeps the form when it fails. */
export function CardDialogFooter({
  isEditing,
  addLabel,
  isSaving,
  canSave,
  onSave,
  onClose,
}: CardDialogFooterProps) {
  const save = async () => {
    try {
      await onSave();
      onClose();
    } catch {
      // Kept and logged by the hook; the form stays as it was.
    }
  };
  return (
    <DialogFooter>
      <Button variant="outline" disabled={isSaving} onClick={onClose}>
        Cancel
      </Button>
      <Button disabled={!canSave || isSaving} onClick={() => void save()}>
        {isSaving ? (isEditing ? "Updating..." : "Adding...") : isEditing ? "Update" : addLabel}
      </Button>
    </DialogFooter>
  );
}
