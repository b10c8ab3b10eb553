/**
 * The value at a path such as "choices[0].message.content" ("choices.0.message.content" means the same), or
 * undefined when a step is missing. The empty path names the value itself.
 */
export function getValueByPath(value: unknown, path: string | undefined): unknown {
  if (!path) return value;
  const steps = path.replaceAll("[", ".").replaceAll("]", "").split(".").filter(Boolean);
  let current = value;
  for (const step of steps) {
    // Only own members count, so a path can never reach into a prototype ("constructor", "__proto__").
    if (typeof current !== "object" || current === null || !Object.hasOwn(current, step)) return undefined;
    current = (current as Record<string, unknown>)[step];
  }
  return current;
}
