/** A user variable of a template: `key` the lower-case name its value is stored under, `value` as written. */
export interface TemplateVariable {
  key: string;
  value: string;
}

/** Filled by the clients themselves, so the user is never asked for them. */
export const RESERVED_PLACEHOLDERS: readonly string[] = ["SYSTEM_PROMPT", "TEXT", "IMAGE", "AUDIO"];

/** The user variables of a template, each once, in order of first appearance. */
export function extractTemplateVariables(template: unknown): TemplateVariable[] {
  if (typeof template !== "string") return [];
  const names = new Set(Array.from(template.matchAll(/\{\{([A-Z_]+)\}\}/g), ([, name = ""]) => name));
  return [...names]
    .filter((name) => !RESERVED_PLACEHOLDERS.includes(name))
    .map((name) => ({ key: name.toLowerCase(), value: name }));
}
