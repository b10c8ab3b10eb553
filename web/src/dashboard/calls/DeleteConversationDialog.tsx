import { useBusyAction } from "@/dashboard/useBusyAction";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";

export type DeleteConversationDialogProps = {
  deleteConfirm: string | null;
  cancelDelete: () => void;
  confirmDelete: () => Promise<void>;
};

/** Asks before deleting; both buttons wait while the deletion runs, so a second click deletes nothing more. */
export function DeleteConversationDialog({
  deleteConfirm,
  cancelDelete,
  confirmDelete,
}: DeleteConversationDialogProps) {
  const { isBusy: isDeleting, run } = useBusyAction();
  return (
    <DialogFrame
      open={deleteConfirm !== null}
      onOpenChange={(open) => !open && !isDeleting && cancelDelete()}
      showCloseButton={false}
      title="Delete Conversation"
      description="Are you sure you want to delete this conversation? This action cannot be undone."
    >
      <DialogButtons
        destructive
        busy={isDeleting}
        confirmLabel={isDeleting ? "Deleting..." : "Delete"}
        onConfirm={() => void run(confirmDelete)}
        onCancel={cancelDelete}
      />
    </DialogFrame>
  );
}
