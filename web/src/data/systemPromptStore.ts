import { assignmentsOf } from "@/data/assignments";
import { getDatabase } from "@/data/database";

/** A saved system prompt as stored; the times are UTC texts such as "2025-01-31 09:15:00". */
export interface SystemPrompt {
  id: number;
  name: string;
  prompt: string;
  created_at: string;
  updated_at: string;
}

export interface SystemPromptChanges {
  name?: string;
  prompt?: string;
}

const NAME_EMPTY = "System prompt name cannot be empty";
const PROMPT_EMPTY = "System prompt text cannot be empty";
const COLUMNS = ["name", "prompt"] as const;

function trimmedOrThrow(text: string, empty: string): string {
  const trimmed = text.trim();
  if (trimmed === "") throw new Error(empty);
  return trimmed;
}

async function readPrompt(id: number): Promise<SystemPrompt | undefined> {
  const database = await getDatabase();
  const [row] = await database.select<SystemPrompt>("SELECT * FROM system_prompts WHERE id = ?", [id]);
  return row;
}

/** Stores a prompt under a name, both without surrounding white space; the name is checked first. */
export async function addSystemPrompt(name: string, prompt: string): Promise<SystemPrompt> {
  const values = [trimmedOrThrow(name, NAME_EMPTY), trimmedOrThrow(prompt, PROMPT_EMPTY)];
  const database = await getDatabase();
  const { lastInsertId } = await database.execute(
    "INSERT INTO system_prompts (name, prompt) VALUES (?, ?)",
    values,
  );
  const created = await readPrompt(lastInsertId);
  if (!created) throw new Error("Failed to retrieve created system prompt");
  return created;
}

/** Every saved prompt, newest first. */
export async function listSystemPrompts(): Promise<SystemPrompt[]> {
  const database = await getDatabase();
  return database.select<SystemPrompt>("SELECT * FROM system_prompts ORDER BY created_at DESC");
}

/** Changes the given fields (trimmed); the table's trigger moves `updated_at`. */
export async function updateSystemPrompt(id: number, changes: SystemPromptChanges): Promise<SystemPrompt> {
  const trimmed: SystemPromptChanges = {};
  if (changes.name !== undefined) trimmed.name = trimmedOrThrow(changes.name, NAME_EMPTY);
  if (changes.prompt !== undefined) trimmed.prompt = trimmedOrThrow(changes.prompt, PROMPT_EMPTY);
  const assignments = assignmentsOf(COLUMNS, trimmed);
  if (!assignments) throw new Error("No fields to update");
  const database = await getDatabase();
  await database.execute(`UPDATE system_prompts SET ${assignments.clause} WHERE id = ?`, [
    ...assignments.values,
    id,
  ]);
  const updated = await readPrompt(id);
  if (!updated) throw new Error("System prompt not found after update");
  return updated;
}

export async function deleteSystemPrompt(id: number): Promise<void> {
  const database = await getDatabase();
  const { rowsAffected } = await database.execute("DELETE FROM system_prompts WHERE id = ?", [id]);
  if (rowsAffected === 0) throw new Error("System prompt not found");
}
