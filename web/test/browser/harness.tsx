// A window with the real application context and one hook under test, which the test reads through the probe
// that the page's query names: "?probe=app" for the context itself, "?probe=overlayChat" for the overlay chat,
// "?probe=callPopover" for the call popover on the real call assistant, drawn with the app's styles.
import "@/index.css";

import { type ReactNode, useEffect } from "react";
import { createRoot } from "react-dom/client";

import { CallOverlayPopover } from "@/call/CallOverlayPopover";
import { useSystemAudioAssistant } from "@/call/useSystemAudioAssistant";
import { AppProvider } from "@/core/AppProvider";
import type { AppContextValue } from "@/core/appContext";
import { useApp } from "@/core/useApp";
import { type OverlayCompletion, useOverlayCompletion } from "@/overlay/useOverlayCompletion";

declare global {
  interface Window {
    /** The context as last rendered. */
    appProbe?: AppContextValue;
    /** The overlay chat as last rendered. */
    overlayChatProbe?: OverlayCompletion;
  }
}

export function AppProbe() {
  const app = useApp();
  useEffect(() => {
    window.appProbe = app;
  });
  return null;
}

export function OverlayChatProbe() {
  const chat = useOverlayCompletion();
  useEffect(() => {
    window.overlayChatProbe = chat;
  });
  return null;
}

export function CallPopoverProbe() {
  return (
    <div className="flex justify-end p-2">
      <CallOverlayPopover {...useSystemAudioAssistant()} />
    </div>
  );
}

const PROBES: Record<string, () => ReactNode> = {
  overlayChat: OverlayChatProbe,
  callPopover: CallPopoverProbe,
};

const Probe = PROBES[new URLSearchParams(location.search).get("probe") ?? ""] ?? AppProbe;

const root = document.getElementById("root");
if (!root) throw new Error("The harness page has no #root element");
createRoot(root).render(
  <AppProvider>
    <Probe />
  </AppProvider>,
);
