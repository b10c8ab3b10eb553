/** What the system prompt editor holds: an id while an existing prompt is edited. */
export interface PromptForm {
  id?: number;
  name: string;
  prompt: string;
}

export const EMPTY_FORM: PromptForm = { name: "", prompt: "" };
