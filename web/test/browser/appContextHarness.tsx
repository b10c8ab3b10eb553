// A window with the real application context and nothing else, which the test drives through `appProbe`.
import { useEffect } from "react";
import { createRoot } from "react-dom/client";

import { AppProvider } from "@/core/AppProvider";
import type { AppContextValue } from "@/core/appContext";
import { useApp } from "@/core/useApp";

declare global {
  interface Window {
    /** The context as last rendered. */
    appProbe?: AppContextValue;
  }
}

export function Probe() {
  const app = useApp();
  useEffect(() => {
    window.appProbe = app;
  });
  return null;
}

const root = document.getElementById("root");
if (!root) throw new Error("The harness page has no #root element");
createRoot(root).render(
  <AppProvider>
    <Probe />
  </AppProvider>,
);
