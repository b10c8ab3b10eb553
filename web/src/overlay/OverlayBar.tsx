import { CallOverlayPopover } from "@/call/CallOverlayPopover";
import { CallStatusIndicator } from "@/call/CallStatusIndicator";
import { ErrorBoundary } from "@/core/ErrorBoundary";
import { getPlatform } from "@/core/getPlatform";
import { UpdaterPopover } from "@/core/UpdaterPopover";
import { useApp } from "@/core/useApp";
import { OverlayChatGroup } from "@/overlay/OverlayChatGroup";
import { useOverlayRoot } from "@/overlay/useOverlayRoot";
import { AudioVisualizer } from "@/ui/AudioVisualizer";
import { cn } from "@/ui/cn";
import { CustomCursor } from "@/ui/CustomCursor";
import { DragHandle } from "@/ui/DragHandle";
import { ErrorFallback } from "@/ui/ErrorFallback";

function OverlayBarContent() {
  const { isHidden, systemAudio } = useOverlayRoot();
  const { customizable } = useApp();
  const { capturing } = systemAudio;
  const drawsCursor = customizable.cursor.type === "invisible" && getPlatform() !== "linux";
  return (
    <div
      data-page="OverlayBar"
      className={cn(
        "flex h-screen w-screen items-start justify-center",
        isHidden && "pointer-events-none invisible",
      )}
    >
      <div
        data-slot="card"
        className="flex h-[54px] w-full items-center gap-1 rounded-xl border border-border bg-card/90 px-2 text-card-foreground shadow-sm"
      >
        <CallOverlayPopover {...systemAudio} />
        {capturing && (
          <>
            <div className="min-w-0 flex-1">
              <AudioVisualizer isRecording={capturing} />
            </div>
            <CallStatusIndicator
              setupRequired={systemAudio.setupRequired}
              error={systemAudio.error}
              isProcessing={systemAudio.isProcessing}
              isAIProcessing={systemAudio.isAIProcessing}
              listening={systemAudio.listening}
            />
          </>
        )}
        <div
          data-slot="overlay-chat"
          // Kept mounted while a call captures, so the chat's question and answer survive the call.
          inert={capturing}
          aria-hidden={capturing || undefined}
          className={cn(
            "flex items-center gap-1 transition-all duration-300",
            capturing ? "w-0 overflow-hidden opacity-0" : "min-w-0 flex-1 opacity-100",
          )}
        >
          <OverlayChatGroup isHidden={isHidden} />
        </div>
        <UpdaterPopover />
        <DragHandle />
      </div>
      {drawsCursor && <CustomCursor />}
    </div>
  );
}

/** The overlay window's page: one slim bar across the top of the window. */
export function OverlayBar() {
  return (
    <ErrorBoundary fallback={<ErrorFallback form="compact" />} resetKey="app-error">
      <OverlayBarContent />
    </ErrorBoundary>
  );
}
