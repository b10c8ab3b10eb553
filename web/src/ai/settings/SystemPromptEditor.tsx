import { useId } from "react";

import type { PromptForm } from "@/ai/settings/promptForm";
import { SystemPromptGenerator } from "@/ai/settings/SystemPromptGenerator";
import { Button } from "@/ui/Button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/Dialog";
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
    <Dialog open={open} onOpenChange={(next) => !next && !isSaving && onClose()}>
      <DialogContent className="sm:max-w-2xl">
        <DialogHeader className="flex-row items-start justify-between gap-4">
          <div className="flex flex-col gap-1">
            <DialogTitle>{editing ? "Edit System Prompt" : "Create System Prompt"}</DialogTitle>
            <DialogDescription>
              {editing
                ? "Update your system prompt details below."
                : "Define a new AI behavior and personality."}
            </DialogDescription>
          </div>
          <SystemPromptGenerator onGenerate={(prompt, name) => onFormChange({ ...form, name, prompt })} />
        </DialogHeader>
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
        <DialogFooter>
          <Button variant="outline" disabled={isSaving} onClick={onClose}>
            Cancel
          </Button>
          <Button disabled={!canSave} onClick={onSave}>
            {saveLabel}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
