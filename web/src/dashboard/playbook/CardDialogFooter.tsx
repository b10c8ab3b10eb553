import { DialogButtons } from "@/ui/DialogFrame";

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
    <DialogButtons
      busy={isSaving}
      confirmDisabled={!canSave}
      confirmLabel={isSaving ? (isEditing ? "Updating..." : "Adding...") : isEditing ? "Update" : addLabel}
      onConfirm={() => void save()}
      onCancel={onClose}
    />
  );
}
