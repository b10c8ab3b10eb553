import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";

export type DeleteConversationDialogProps = {
  deleteConfirm: string | null;
  cancelDelete: () => void;
  confirmDelete: () => void;
};

export function DeleteConversationDialog({
  deleteConfirm,
  cancelDelete,
  confirmDelete,
}: DeleteConversationDialogProps) {
  return (
    <DialogFrame
      open={deleteConfirm !== null}
      onOpenChange={(open) => !open && cancelDelete()}
      showCloseButton={false}
      title="Delete Conversation"
      description="Are you sure you want to delete this conversation? This action cannot be undone."
    >
      <DialogButtons destructive confirmLabel="Delete" onConfirm={confirmDelete} onCancel={cancelDelete} />
    </DialogFrame>
  );
}
