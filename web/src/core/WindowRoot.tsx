import { AreaCaptureOverlay } from "@/capture/AreaCaptureOverlay";
import { AppProvider } from "@/core/AppProvider";
import { AppRouter } from "@/core/AppRouter";
import { ErrorBoundary } from "@/core/ErrorBoundary";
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
  if (isCaptureOverlayLabel(label)) {
    // A selection window covers a whole monitor without theme or context: the plain line is all it needs.
    return (
      <ErrorBoundary fallback={<p role="alert">Something went wrong</p>}>
        <AreaCaptureOverlay monitorIndex={captureMonitorIndex(label)} />
      </ErrorBoundary>
    );
  }
  return (
    <ErrorBoundary fallback={<ErrorFallback form={label === OVERLAY_LABEL ? "compact" : "full"} />}>
      {/* The overlay is a see-through window, and the host's web views paint without compositing (far the
          cheaper way), which lays each partial repaint over the view's last picture: a translucent panel grows
          opaque in bands wherever an answer streams in. Its panels keep their colours, drawn opaque. */}
      <ThemeProvider opaquePanels={label === OVERLAY_LABEL}>
        <AppProvider>
          <AppRouter />
        </AppProvider>
      </ThemeProvider>
    </ErrorBoundary>
  );
}
