import { createContext } from "react";

import type { Theme } from "@/core/appearance";

export interface ThemeContextValue {
  theme: Theme;
  setTheme: (theme: Theme) => void;
  transparency: number;
  onSetTransparency: (transparency: number) => void;
}

export const ThemeContext = createContext<ThemeContextValue | null>(null);
