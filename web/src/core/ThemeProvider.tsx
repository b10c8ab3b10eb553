import { type ReactNode, useEffect, useLayoutEffect, useMemo, useState } from "react";

import {
  backdropBlurFor,
  DEFAULT_THEME,
  normalizeTransparency,
  opacityFor,
  type Theme,
  themeClassFor,
  themeFromText,
  transparencyFromText,
} from "@/core/appearance";
import { StorageKeys } from "@/core/storageKeys";
import { ThemeContext, type ThemeContextValue } from "@/core/themeContext";

const DARK_SCHEME = "(prefers-color-scheme: dark)";

interface ThemeProviderProps {
  children: ReactNode;
  defaultTheme?: Theme;
  storageKey?: string;
  /** Cards and popovers drawn opaque and unblurred whatever the transparency; the stored value is kept. */
  opaquePanels?: boolean;
}

/**
 * Keeps one window's theme and transparency, stores changes, applies them to the root element and follows
 * changes that another window stores. Storage is used directly: a storage that throws fails the render, and the
 * window's error boundary shows it.
 */
export function ThemeProvider({
  children,
  defaultTheme = DEFAULT_THEME,
  storageKey = StorageKeys.THEME,
  opaquePanels = false,
}: ThemeProviderProps) {
  const [theme, setThemeState] = useState(() =>
    themeFromText(localStorage.getItem(storageKey), defaultTheme),
  );
  const [transparency, setTransparencyState] = useState(() =>
    transparencyFromText(localStorage.getItem(StorageKeys.TRANSPARENCY)),
  );

  // Layout effects, so that the first paint already has the stored look rather than the light tokens.
  useLayoutEffect(() => {
    const root = document.documentElement;
    let applied: string | null = null;
    const apply = (prefersDark: boolean) => {
      root.classList.remove("light", "dark");
      if (applied) root.classList.remove(applied);
      applied = themeClassFor(theme, prefersDark);
      if (applied) root.classList.add(applied);
    };
    const query = theme === "system" ? window.matchMedia(DARK_SCHEME) : null;
    const follow = (event: MediaQueryListEvent) => apply(event.matches);
    apply(query?.matches ?? false);
    query?.addEventListener("change", follow);
    return () => {
      query?.removeEventListener("change", follow);
      if (applied) root.classList.remove(applied);
    };
  }, [theme]);

  useLayoutEffect(() => {
    const value = opaquePanels ? 0 : normalizeTransparency(transparency);
    const style = document.documentElement.style;
    style.setProperty("--opacity", opacityFor(value));
    style.setProperty("--backdrop-blur", backdropBlurFor(value));
  }, [transparency, opaquePanels]);

  // The storage event reaches only the other windows; the writer has applied its change already.
  useEffect(() => {
    const follow = (event: StorageEvent) => {
      if (event.newValue === null) return;
      if (event.key === StorageKeys.TRANSPARENCY) setTransparencyState(transparencyFromText(event.newValue));
      if (event.key === storageKey) setThemeState(themeFromText(event.newValue, defaultTheme));
    };
    window.addEventListener("storage", follow);
    return () => window.removeEventListener("storage", follow);
  }, [storageKey, defaultTheme]);

  const value = useMemo<ThemeContextValue>(
    () => ({
      theme,
      setTheme: (next) => {
        localStorage.setItem(storageKey, next);
        setThemeState(next);
      },
      transparency,
      onSetTransparency: (next) => {
        localStorage.setItem(StorageKeys.TRANSPARENCY, String(next));
        setTransparencyState(next);
      },
    }),
    [theme, transparency, storageKey],
  );

  return <ThemeContext value={value}>{children}</ThemeContext>;
}
