import { lazy, type ReactNode, Suspense } from "react";
import { BrowserRouter, Route, Routes } from "react-router";

import { DashboardLayout } from "@/dashboard/DashboardLayout";
import { OverlayBar } from "@/overlay/OverlayBar";

const overlayBar = <OverlayBar />;

const dashboardLayout = <DashboardLayout />;

// The dashboard's pages load on first visit, so the overlay's first paint does not wait for them.
const ShortcutsSettingsPage = lazy(() =>
  import("@/core/settings/ShortcutsSettingsPage").then((module) => ({
    default: module.ShortcutsSettingsPage,
  })),
);
const AppSettingsPage = lazy(() =>
  import("@/dashboard/settings/AppSettingsPage").then((module) => ({ default: module.AppSettingsPage })),
);
const AudioSettingsPage = lazy(() =>
  import("@/dashboard/settings/AudioSettingsPage").then((module) => ({ default: module.AudioSettingsPage })),
);
const BusinessSettingsPage = lazy(() =>
  import("@/dashboard/business/BusinessSettingsPage").then((module) => ({
    default: module.BusinessSettingsPage,
  })),
);
const ScreenshotSettingsPage = lazy(() =>
  import("@/capture/ScreenshotSettingsPage").then((module) => ({
    default: module.ScreenshotSettingsPage,
  })),
);
const PlaybookPage = lazy(() =>
  import("@/dashboard/playbook/PlaybookPage").then((module) => ({ default: module.PlaybookPage })),
);
const SalesCompanionPage = lazy(() =>
  import("@/dashboard/SalesCompanionPage").then((module) => ({ default: module.SalesCompanionPage })),
);

const SystemPromptsPage = lazy(() =>
  import("@/ai/settings/SystemPromptsPage").then((module) => ({ default: module.SystemPromptsPage })),
);
const DevSpacePage = lazy(() =>
  import("@/ai/settings/DevSpacePage").then((module) => ({ default: module.DevSpacePage })),
);
const ResponseSettingsPage = lazy(() =>
  import("@/ai/settings/ResponseSettingsPage").then((module) => ({ default: module.ResponseSettingsPage })),
);
const UsagePage = lazy(() =>
  import("@/ai/settings/UsagePage").then((module) => ({ default: module.UsagePage })),
);

const CallSessionsPage = lazy(() =>
  import("@/dashboard/calls/CallSessionsPage").then((module) => ({ default: module.CallSessionsPage })),
);
const CallTranscriptPage = lazy(() =>
  import("@/dashboard/calls/CallTranscriptPage").then((module) => ({ default: module.CallTranscriptPage })),
);

const transcriptPage = <CallTranscriptPage />;

/** The dashboard's pages, each inside the dashboard layout. */
const dashboardPages: ReadonlyArray<readonly [path: string, page: ReactNode]> = [
  ["/dashboard", <UsagePage />],
  ["/chats", <CallSessionsPage />],
  ["/system-prompts", <SystemPromptsPage />],
  ["/chats/view/:conversationId", transcriptPage],
  ["/calls/view/:conversationId", transcriptPage],
  ["/shortcuts", <ShortcutsSettingsPage />],
  ["/screenshot", <ScreenshotSettingsPage />],
  ["/business-settings", <BusinessSettingsPage />],
  ["/settings", <AppSettingsPage />],
  ["/audio", <AudioSettingsPage />],
  ["/responses", <ResponseSettingsPage />],
  ["/playbook", <PlaybookPage />],
  ["/dev-space", <DevSpacePage />],
  ["/ai-employee", <SalesCompanionPage />],
];

/**
 * Picks the page by the address path (browser history, no hash). The overlay window opens "/", the dashboard
 * "/chats". There is deliberately no catch-all: an unknown path renders nothing, leaving the window clear.
 */
export function AppRouter() {
  return (
    <BrowserRouter>
      <Suspense fallback={null}>
        <Routes>
          <Route path="/" element={overlayBar} />
          <Route element={dashboardLayout}>
            {dashboardPages.map(([path, page]) => (
              <Route key={path} path={path} element={page} />
            ))}
          </Route>
        </Routes>
      </Suspense>
    </BrowserRouter>
  );
}
