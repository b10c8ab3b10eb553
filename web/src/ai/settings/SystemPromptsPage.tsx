import { useState } from "react";
import { PlusIcon, ScrollTextIcon, SearchIcon } from "lucide-react";

import { SystemPromptCard } from "@/ai/settings/SystemPromptCard";
import { EMPTY_FORM, type PromptForm } from "@/ai/settings/promptForm";
import { SystemPromptEditor } from "@/ai/settings/SystemPromptEditor";
import { useSystemPrompts } from "@/ai/settings/useSystemPrompts";
import { ConfirmDeleteDialog } from "@/dashboard/ConfirmDeleteDialog";
import { PageLayout } from "@/dashboard/PageLayout";
import type { SystemPrompt } from "@/data/systemPromptStore";
import { Button } from "@/ui/Button";
import { EmptyState } from "@/ui/EmptyState";
import { Input } from "@/ui/Input";

function matches(prompt: SystemPrompt, search: string): boolean {
  const needle = search.toLowerCase();
  return prompt.name.toLowerCase().includes(needle) || prompt.prompt.toLowerCase().includes(needle);
}

export function SystemPromptsPage() {
  const prompts = useSystemPrompts();
  const [search, setSearch] = useState("");
  const [form, setForm] = useState<PromptForm>(EMPTY_FORM);
  const [editorOpen, setEditorOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [isSaving, setIsSaving] = useState(false);

  // The store lists newest first; the page shows the oldest first.
  const shown = prompts.prompts.filter((prompt) => matches(prompt, search)).reverse();

  const openWith = (next: PromptForm, open: (value: boolean) => void) => {
    setForm(next);
    open(true);
  };

  const save = async () => {
    prompts.clearError();
    setIsSaving(true);
    try {
      const fields = { name: form.name, prompt: form.prompt };
      if (form.id !== undefined) {
        await prompts.updatePrompt(form.id, fields);
      } else {
        prompts.selectPrompt(await prompts.createPrompt(fields));
      }
      setForm(EMPTY_FORM);
      setEditorOpen(false);
    } catch (failure) {
      console.error("Failed to save prompt:", failure);
    } finally {
      setIsSaving(false);
    }
  };

  const remove = async () => {
    if (form.id === undefined) return;
    await prompts.deletePrompt(form.id);
    setForm(EMPTY_FORM);
  };

  return (
    <PageLayout title="System Prompts" description="Manage your AI behavior profiles and create new ones">
      {prompts.error && (
        <div
          role="alert"
          className="rounded-xl border border-destructive/50 bg-destructive/10 p-3 text-sm text-destructive"
        >
          {prompts.error}
        </div>
      )}
      <div className="flex items-center gap-2">
        <div className="relative flex-1">
          <SearchIcon className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            aria-label="Search system prompts"
            placeholder="Search system prompts..."
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            className="pl-9"
          />
        </div>
        <Button onClick={() => openWith(EMPTY_FORM, setEditorOpen)}>
          <PlusIcon />
          Create New
        </Button>
      </div>
      {shown.length === 0 ? (
        <EmptyState
          icon={ScrollTextIcon}
          isLoading={prompts.isLoading}
          title="No prompts found"
          description="Create a new prompt to get started"
        />
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {shown.map((prompt) => (
            <SystemPromptCard
              key={prompt.id}
              prompt={prompt}
              selected={prompt.id === prompts.selectedPromptId}
              onSelect={() => prompts.handleSelectPrompt(prompt.id)}
              onEdit={() =>
                openWith({ id: prompt.id, name: prompt.name, prompt: prompt.prompt }, setEditorOpen)
              }
              onDelete={() =>
                openWith({ id: prompt.id, name: prompt.name, prompt: prompt.prompt }, setDeleteOpen)
              }
            />
          ))}
        </div>
      )}
      <SystemPromptEditor
        open={editorOpen}
        form={form}
        isSaving={isSaving}
        onFormChange={setForm}
        onClose={() => setEditorOpen(false)}
        onSave={() => void save()}
      />
      <ConfirmDeleteDialog
        open={deleteOpen}
        onOpenChange={setDeleteOpen}
        title="Delete System Prompt"
        question={`Are you sure you want to delete "${form.name}"?`}
        note="This action cannot be undone. This will permanently delete the system prompt from the database."
        onDelete={remove}
        onFailure={(failure) => console.error("Failed to delete system prompt:", failure)}
      />
    </PageLayout>
  );
}
