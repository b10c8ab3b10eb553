import { useContext } from "react";

import { ThemeContext, type ThemeContextValue } from "@/core/themeContext";

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error("useTheme must be used inside a ThemeProvider");
  return value;
}
