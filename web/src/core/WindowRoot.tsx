import { AppProvider } from "@/core/AppProvider";
import { AppRouter } from "@/core/AppRouter";
import { ErrorBoundary } from "@/core/ErrorBoundary";
import { PendingPage } from "@/core/PendingPage";
import { ThemeProvider } from "@/core/ThemeProvider";
import { captureMonitorIndex, isCaptureOverlayLabel } from "@/core/windowLabel";
import { ErrorFallback } from "@/ui/ErrorFallback";

/** The overlay window: a slim bar, so a crash there shows as a bar too. */
const OVERLAY_LABEL = "main";

/**
 * What a window shows, chosen by its label. A capture overlay gets only the area selection of its monitor:
 * no theme, no application context, no router. Every other window gets the whole interface.
 */
export function WindowRoot({ label }: { label: string }) {
  const fallback = <ErrorFallback form={label === OVERLAY_LABEL ? "compact" : "full"} />;
  if (isCaptureOverlayLabel(label)) {
    const monitorIndex = captureMonitorIndex(label);
    return (
      <ErrorBoundary fallback={fallback}>
        <PendingPage name="AreaCaptureOverlay" title="Area Capture" details={{ monitorIndex }} />
      </ErrorBoundary>
    );
  }
  return (
    <ErrorBoundary fallback={fallback}>
      <ThemeProvider>
        <AppProvider>
          <AppRouter />
        </AppProvider>
      </ThemeProvider>
    </ErrorBoundary>
  );
}
