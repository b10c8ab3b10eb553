import { useCallback, useEffect, useEffectEvent, useState } from "react";

import { DefaultSalesCoachPrompt } from "@/ai/chat/salesPrompts";
import { SafeStorage } from "@/core/safeStorage";
import { StorageKeys } from "@/core/storageKeys";
import { useApp } from "@/core/useApp";
import {
  addSystemPrompt,
  deleteSystemPrompt,
  listSystemPrompts,
  type SystemPrompt,
  updateSystemPrompt,
} from "@/data/systemPromptStore";

/** Written by earlier versions for a prompt of the hosted library; removed whenever a prompt is selected. */
const OLDER_SELECTION_KEY = "selected_Talvero_prompt";

export interface SystemPromptFields {
  name: string;
  prompt: string;
}

/** The stored selection; anything but a whole number selects nothing (and is left as it is). */
function storedSelection(): number | null {
  const text = SafeStorage.getItem(StorageKeys.SELECTED_SYSTEM_PROMPT_ID);
  if (text === null || text.trim() === "") return null;
  const id = Number(text);
  return Number.isInteger(id) ? id : null;
}

function messageOr(failure: unknown, fallback: string): string {
  return failure instanceof Error ? failure.message : fallback;
}

/**
 * The saved system prompts and the selected one. Selecting a prompt makes its text the active system prompt
 * of the application context and keeps the choice in local storage.
 */
export function useSystemPrompts() {
  const { setSystemPrompt } = useApp();
  const [prompts, setPrompts] = useState<SystemPrompt[]>([]);
  const [isLoading, setIsLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [selectedPromptId, setSelectedPromptId] = useState<number | null>(storedSelection);

  const refreshPrompts = useCallback(async () => {
    setIsLoading(true);
    setError(null);
    try {
      setPrompts(await listSystemPrompts());
    } catch (failure) {
      setError(messageOr(failure, "Failed to fetch system prompts"));
      console.error("Error fetching system prompts:", failure);
    } finally {
      setIsLoading(false);
    }
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the list is read from the database once the page is up
    void refreshPrompts();
  }, [refreshPrompts]);

  /** Runs one change, then reloads the list; a failure is recorded for the page and thrown on. */
  const change = async <T>(run: () => Promise<T>, fallback: string, logged: string): Promise<T> => {
    setError(null);
    try {
      const result = await run();
      await refreshPrompts();
      return result;
    } catch (failure) {
      setError(messageOr(failure, fallback));
      console.error(logged, failure);
      throw failure;
    }
  };

  const createPrompt = ({ name, prompt }: SystemPromptFields) =>
    change(
      () => addSystemPrompt(name, prompt),
      "Failed to create system prompt",
      "Error creating system prompt:",
    );

  const updatePrompt = (id: number, fields: SystemPromptFields) =>
    change(
      () => updateSystemPrompt(id, fields),
      "Failed to update system prompt",
      "Error updating system prompt:",
    );

  const deletePrompt = (id: number) =>
    change(() => deleteSystemPrompt(id), "Failed to delete system prompt", "Error deleting system prompt:");

  /** Makes this prompt the active one, here, in the application context and in local storage. */
  const selectPrompt = (prompt: SystemPrompt) => {
    setSystemPrompt(prompt.prompt);
    setSelectedPromptId(prompt.id);
    SafeStorage.setItem(StorageKeys.SYSTEM_PROMPT, prompt.prompt);
    SafeStorage.setItem(StorageKeys.SELECTED_SYSTEM_PROMPT_ID, String(prompt.id));
    SafeStorage.removeItem(OLDER_SELECTION_KEY);
  };

  const handleSelectPrompt = (id: number) => {
    const prompt = prompts.find((entry) => entry.id === id);
    if (prompt) selectPrompt(prompt);
  };

  // A selection that names a prompt no longer saved is dropped; an empty list proves nothing, as the load
  // may have failed.
  const followSelection = useEffectEvent(() => {
    if (selectedPromptId === null || prompts.length === 0) return;
    const selected = prompts.find((entry) => entry.id === selectedPromptId);
    if (selected) {
      setSystemPrompt(selected.prompt);
      return;
    }
    setSelectedPromptId(null);
    SafeStorage.removeItem(StorageKeys.SELECTED_SYSTEM_PROMPT_ID);
    if (!SafeStorage.getItem(StorageKeys.SYSTEM_PROMPT)) {
      setSystemPrompt(DefaultSalesCoachPrompt);
      SafeStorage.setItem(StorageKeys.SYSTEM_PROMPT, DefaultSalesCoachPrompt);
    }
  });
  // eslint-disable-next-line react-hooks/set-state-in-effect -- the stored selection is checked against each list that arrives
  useEffect(() => followSelection(), [prompts, selectedPromptId]);

  return {
    prompts,
    isLoading,
    error,
    selectedPromptId,
    createPrompt,
    updatePrompt,
    deletePrompt,
    refreshPrompts,
    clearError: () => setError(null),
    handleSelectPrompt,
    selectPrompt,
  };
}
