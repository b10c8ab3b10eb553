import { useState } from "react";

/**
 * Which item a list's edit dialog is on (none for a new one) and whether it is open, and which item the delete
 * question is about. The edited item stays while the dialog closes, so the closing dialog keeps its content.
 */
export function useEditDialogs<Item>() {
  const [dialogOpen, setDialogOpen] = useState(false);
  const [editing, setEditing] = useState<Item | null>(null);
  const [deleting, setDeleting] = useState<Item | null>(null);

  const openDialog = (item: Item | null) => {
    setEditing(item);
    setDialogOpen(true);
  };
  return { dialogOpen, setDialogOpen, editing, openDialog, deleting, setDeleting };
}
