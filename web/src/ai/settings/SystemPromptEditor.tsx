import { useId } from "react";

import type { PromptForm } from "@/ai/settings/promptForm";
import { SystemPromptGenerator } from "@/ai/settings/SystemPromptGenerator";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";
import { Textarea } from "@/ui/Textarea";

export interface SystemPromptEditorProps {
  open: boolean;
  form: PromptForm;
  isSaving: boolean;
  onFormChange: (form: PromptForm) => void;
  onClose: () => void;
  onSave: () => void;
}

export function SystemPromptEditor({
  open,
  form,
  isSaving,
  onFormChange,
  onClose,
  onSave,
}: SystemPromptEditorProps) {
  const nameId = useId();
  const promptId = useId();
  const editing = form.id !== undefined;
  const canSave = form.name.trim() !== "" && form.prompt.trim() !== "" && !isSaving;
  const saveLabel = editing ? (isSaving ? "Updating..." : "Update") : isSaving ? "Creating..." : "Create";

  return (
    <DialogFrame
      open={open}
      onOpenChange={(next) => !next && !isSaving && onClose()}
      className="sm:max-w-2xl"
      title={editing ? "Edit System Prompt" : "Create System Prompt"}
      description={
        editing ? "Update your system prompt details below." : "Define a new AI behavior and personality."
      }
      aside={<SystemPromptGenerator onGenerate={(prompt, name) => onFormChange({ ...form, name, prompt })} />}
    >
      <div className="flex flex-col gap-4">
        <div className="flex flex-col gap-2">
          <Label htmlFor={nameId}>Name</Label>
          <Input
            id={nameId}
            placeholder="e.g., Code Review Expert, Creative Writer..."
            value={form.name}
            disabled={isSaving}
            onChange={(event) => onFormChange({ ...form, name: event.target.value })}
          />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor={promptId}>System Prompt</Label>
          <Textarea
            id={promptId}
            placeholder="You are a helpful AI assistant. Be concise, accurate, and friendly in your responses..."
            value={form.prompt}
            disabled={isSaving}
            onChange={(event) => onFormChange({ ...form, prompt: event.target.value })}
            className="max-h-80 min-h-40"
          />
          <p className="text-xs text-muted-foreground">
            💡 Tip: Be specific about tone, expertise level, and response format
          </p>
        </div>
      </div>
      <DialogButtons
        busy={isSaving}
        confirmDisabled={!canSave}
        confirmLabel={saveLabel}
        onConfirm={onSave}
        onCancel={onClose}
      />
    </DialogFrame>
  );
}
