import { Outlet, useLocation } from "react-router";

import { ErrorBoundary } from "@/core/ErrorBoundary";
import { DashboardSidebar } from "@/dashboard/DashboardSidebar";
import { dragRegionProps } from "@/platform/window";
import { ErrorFallback } from "@/ui/ErrorFallback";

// The window's own background behind it: the page underneath is transparent.
const crashScreen = (
  <div className="bg-background text-foreground">
    <ErrorFallback form="full" />
  </div>
);

/**
 * The frame of every dashboard route: the sidebar and the current page, under a 40-pixel strip that drags the
 * window. A page that fails to render shows the crash screen until the user goes to another route.
 */
export function DashboardLayout() {
  const { pathname } = useLocation();
  return (
    <ErrorBoundary key="dashboard-error" resetKey={pathname} fallback={crashScreen}>
      <div
        data-layout="DashboardLayout"
        className="relative flex h-screen w-screen overflow-hidden bg-background text-foreground"
      >
        <div {...dragRegionProps} data-slot="drag-strip" className="absolute inset-x-0 top-0 z-50 h-10" />
        <DashboardSidebar />
        <main className="min-w-0 flex-1 px-8">
          <Outlet />
        </main>
      </div>
    </ErrorBoundary>
  );
}
