/**
 * Local storage that never throws: outside a page, or when the web view refuses access or is out of quota,
 * a read gives null and a write is dropped without a word. Callers that must know about a failed write use
 * `localStorage` inside their own error handling instead.
 */
export const SafeStorage = {
  getItem(key: string): string | null {
    try {
      return typeof window === "undefined" ? null : window.localStorage.getItem(key);
    } catch {
      return null;
    }
  },

  setItem(key: string, value: string): void {
    try {
      if (typeof window !== "undefined") window.localStorage.setItem(key, value);
    } catch {
      // Dropped by design: settings are best effort and a full or locked storage must not break a screen.
    }
  },

  removeItem(key: string): void {
    try {
      if (typeof window !== "undefined") window.localStorage.removeItem(key);
    } catch {
      // Dropped by design, as for setItem.
    }
  },
};
