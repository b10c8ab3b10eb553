import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/Dialog";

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
    <Dialog open={deleteConfirm !== null} onOpenChange={(open) => !open && cancelDelete()}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>Delete Conversation</DialogTitle>
          <DialogDescription>
            Are you sure you want to delete this conversation? This action cannot be undone.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" onClick={cancelDelete}>
            Cancel
          </Button>
          <Button variant="destructive" onClick={confirmDelete}>
            Delete
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
