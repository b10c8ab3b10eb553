import { useContext } from "react";

import { AppContext, type AppContextValue } from "@/core/appContext";

export function useApp(): AppContextValue {
  const value = useContext(AppContext);
  if (!value) throw new Error("useApp must be used within a AppProvider");
  return value;
}
