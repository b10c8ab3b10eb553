import type { ReactNode } from "react";

import { useBusyAction } from "@/dashboard/useBusyAction";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";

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
  const { isBusy: isDeleting, run } = useBusyAction(onFailure);

  const confirm = () =>
    run(async () => {
      await onDelete();
      onOpenChange(false);
    });

  return (
    <DialogFrame
      open={open}
      onOpenChange={(next) => !isDeleting && onOpenChange(next)}
      title={title}
      description={question}
      icon={icon}
      showCloseButton={showCloseButton}
    >
      <p className="text-sm text-muted-foreground">{note}</p>
      <DialogButtons
        destructive
        busy={isDeleting}
        confirmLabel={isDeleting ? "Deleting..." : "Delete"}
        onConfirm={() => void confirm()}
        onCancel={() => onOpenChange(false)}
      />
    </DialogFrame>
  );
}
