import type { ReactNode } from "react";

/** Holds the place of the application context, which each main window runs inside its theme. */
export function AppProvider({ children }: { children: ReactNode }) {
  return children;
}
