/**
 * A list stored as JSON text in a column, read back; a text that is not a JSON array reads as an empty list
 * after `onInvalid` has been told.
 */
export function readJsonList<T = string>(text: unknown, onInvalid: () => void = () => {}): T[] {
  try {
    const value: unknown = JSON.parse(String(text));
    if (Array.isArray(value)) return value as T[];
  } catch {
    // Reported below, as for any other value that is not a list.
  }
  onInvalid();
  return [];
}
