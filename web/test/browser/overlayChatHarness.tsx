// A window with the real application context and the overlay chat hook, which the test reads through
// `overlayChatProbe`.
import { useEffect } from "react";
import { createRoot } from "react-dom/client";

import { AppProvider } from "@/core/AppProvider";
import { type OverlayCompletion, useOverlayCompletion } from "@/overlay/useOverlayCompletion";

declare global {
  interface Window {
    /** The overlay chat as last rendered. */
    overlayChatProbe?: OverlayCompletion;
  }
}

export function Probe() {
  const chat = useOverlayCompletion();
  useEffect(() => {
    window.overlayChatProbe = chat;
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
