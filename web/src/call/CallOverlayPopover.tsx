import { AlertCircle, AudioLines, Camera, Headphones, Loader2, Plus, X } from "lucide-react";
import { memo, type ReactNode, useCallback, useEffect, useState } from "react";

import { CallHelpPanel } from "@/call/CallHelpPanel";
import { CallSaveFailure } from "@/call/CallSaveFailure";
import { CallSettingsPanel } from "@/call/CallSettingsPanel";
import { type CallButtonLook, callButtonStatus } from "@/call/callStatus";
import { type LiveText, useLiveText } from "@/call/liveText";
import { LiveSignalsPanel, type LiveSignalsPanelProps } from "@/call/LiveSignalsPanel";
import { RecordingControls } from "@/call/RecordingControls";
import type { SalesAnalysis } from "@/call/salesAnswer";
import { SystemAudioPermission } from "@/call/SystemAudioPermission";
import type { SystemAudioAssistant } from "@/call/useSystemAudioAssistant";
import { VadModeToggle } from "@/call/VadModeToggle";
import { useApp } from "@/core/useApp";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/ui/Tooltip";

export type CallOverlayPopoverProps = SystemAudioAssistant & {
  /** An answer analysed elsewhere, shown instead of parsing the latest answer. */
  currentSalesAnalysis?: SalesAnalysis;
};

const BUTTON_ICONS: Record<CallButtonLook, ReactNode> = {
  setup: <AlertCircle />,
  error: <AlertCircle className="text-red-500" />,
  processing: <Loader2 className="animate-spin" />,
  capturing: <AudioLines className="animate-pulse text-green-500" />,
  idle: <Headphones />,
};

function WithTooltip({ text, children }: { text: string; children: ReactNode }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>{children}</TooltipTrigger>
      <TooltipContent>{text}</TooltipContent>
    </Tooltip>
  );
}

function doNothing() {}

/** Ctrl+K (Cmd+K on macOS) while the popover is open: the view switch of the live answer panel. */
function useToggleViewKey(active: boolean, toggle: () => void) {
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.metaKey || event.ctrlKey) || event.key.toLowerCase() !== "k") return;
      event.preventDefault();
      event.stopPropagation();
      toggle();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [active, toggle]);
}

/**
 * The live panel, which alone renders again with each piece of a streaming answer. Memoised: the call's other
 * changes (an utterance being transcribed, a recording's progress) leave the answer and its Markdown as they are.
 */
const LiveAnswerPanel = memo(function LiveAnswerPanel({
  liveAnswer,
  ...props
}: Omit<LiveSignalsPanelProps, "lastAIResponse"> & { liveAnswer: LiveText }) {
  return <LiveSignalsPanel {...props} lastAIResponse={useLiveText(liveAnswer)} />;
});

/**
 * The overlay bar's call button and, while a call runs or needs attention, the call's controls under it; a
 * failed save of the call shows beside the button while they are closed.
 * Memoised: the bar renders again for changes that leave the call's controls as they are.
 */
export const CallOverlayPopover = memo(function CallOverlayPopover(props: CallOverlayPopoverProps) {
  const {
    capturing,
    setupRequired,
    error,
    isProcessing,
    isAIProcessing,
    isPopoverOpen,
    setIsPopoverOpen,
    vadConfig,
    updateVadConfiguration,
    isRecordingInContinuousMode,
    heldScreenshot,
    captureScreenshot,
    dropHeldScreenshot,
    startCapture,
    stopCapture,
    startNewConversation,
    resizeWindow,
    scrollAreaRef,
    startContinuousRecording,
    manualStopAndSend,
    ignoreContinuousRecording,
  } = props;
  const { supportsImages } = useApp();
  const [answerView, setAnswerView] = useState(false);
  const [takingScreenshot, setTakingScreenshot] = useState(false);
  const toggleView = () => setAnswerView((shown) => !shown);
  const setConversationMode = useCallback(
    (conversationMode: boolean) => setAnswerView(!conversationMode),
    [],
  );
  useToggleViewKey(isPopoverOpen, toggleView);

  // Stable, so that the memoised controls and settings skip the renders of a turn that leave them as they are.
  const onModeChange = useCallback(
    (enabled: boolean) => void updateVadConfiguration({ ...vadConfig, enabled }),
    [updateVadConfiguration, vadConfig],
  );
  const onStartRecording = useCallback(() => void startContinuousRecording(), [startContinuousRecording]);
  const onStopAndSend = useCallback(() => void manualStopAndSend(), [manualStopAndSend]);
  const onIgnore = useCallback(() => void ignoreContinuousRecording(), [ignoreContinuousRecording]);

  const autoDetect = vadConfig.enabled;
  const status = callButtonStatus({ setupRequired, error, isProcessing, capturing });
  const hasContent = capturing || setupRequired || error !== "";

  const onOpenChange = (open: boolean) => {
    // A running call keeps its controls in view; only its own button ends it.
    if (!open && capturing) return;
    setIsPopoverOpen(open);
  };

  const takeScreenshot = async () => {
    if (takingScreenshot) return;
    setTakingScreenshot(true);
    try {
      await captureScreenshot();
    } finally {
      setTakingScreenshot(false);
    }
  };

  return (
    <Popover open={isPopoverOpen} onOpenChange={onOpenChange}>
      <WithTooltip text={status.tooltip}>
        <PopoverTrigger asChild>
          <Button
            variant="outline"
            size="sm"
            data-look={status.look}
            className={cn(
              capturing && "border-green-500/40 bg-green-500/10 text-green-600",
              error && "border-red-500/40 bg-red-500/10 text-red-600",
            )}
            onClick={() => void (capturing ? stopCapture() : startCapture())}
          >
            {BUTTON_ICONS[status.look]}
            {capturing ? "Pause Call" : "Start Call"}
          </Button>
        </PopoverTrigger>
      </WithTooltip>
      {props.saveError && !(isPopoverOpen && hasContent) && <CallSaveFailure text={props.saveError} />}
      {hasContent && (
        <PopoverContent
          align="end"
          sideOffset={8}
          className="flex h-[calc(100vh-4rem)] w-screen flex-col gap-0 p-0 select-none"
        >
          <header className="flex shrink-0 items-center gap-2 border-b border-border p-2">
            <div className="flex-1">
              {setupRequired ? (
                <h2 className="px-1 text-sm font-semibold">Setup Required</h2>
              ) : (
                <VadModeToggle
                  isVadMode={autoDetect}
                  onModeChange={onModeChange}
                  disabled={isRecordingInContinuousMode || isProcessing || isAIProcessing}
                />
              )}
            </div>
            {!setupRequired && supportsImages && (
              <WithTooltip text="Capture screenshot to include with transcription">
                <Button
                  size="sm"
                  variant={heldScreenshot ? "default" : "outline"}
                  disabled={takingScreenshot}
                  onClick={() => void takeScreenshot()}
                >
                  {takingScreenshot ? <Loader2 className="animate-spin" /> : <Camera />}
                  Screenshot
                </Button>
              </WithTooltip>
            )}
            {!setupRequired && (
              <WithTooltip text="Start a new conversation">
                <Button size="sm" variant="outline" onClick={startNewConversation}>
                  <Plus />
                  New
                </Button>
              </WithTooltip>
            )}
            {!capturing && (
              <WithTooltip text="Close">
                <Button
                  size="icon"
                  variant="ghost"
                  className="size-8"
                  aria-label="Close"
                  onClick={() => {
                    setIsPopoverOpen(false);
                    resizeWindow(false);
                  }}
                >
                  <X />
                </Button>
              </WithTooltip>
            )}
          </header>

          <ScrollArea ref={scrollAreaRef} className="min-h-0 flex-1">
            <div className="flex flex-col gap-3 p-3">
              {heldScreenshot && (
                <div className="flex items-center gap-3 rounded-xl border border-border p-2">
                  <img
                    src={`data:image/png;base64,${heldScreenshot}`}
                    alt="Held screenshot"
                    className="h-12 w-20 rounded-md object-cover"
                  />
                  <div className="flex flex-1 flex-col text-xs">
                    <span className="font-medium">Screenshot attached</span>
                    <span className="text-muted-foreground">Will be sent with next transcription</span>
                  </div>
                  <Button
                    size="icon"
                    variant="ghost"
                    className="size-7"
                    aria-label="Remove screenshot"
                    onClick={dropHeldScreenshot}
                  >
                    <X />
                  </Button>
                </div>
              )}
              {error && !setupRequired && (
                <div role="alert" className="rounded-xl border border-red-500/30 bg-red-500/10 p-3 text-xs">
                  <p className="flex items-center gap-1.5 font-semibold text-red-500">
                    <AlertCircle className="size-4" />
                    Error
                  </p>
                  <p className="mt-1 break-words text-red-500/90">{error}</p>
                </div>
              )}
              {props.saveError && (
                <p role="alert" className="text-xs break-words text-red-500/90">
                  {props.saveError}
                </p>
              )}
              {setupRequired ? (
                <SystemAudioPermission
                  onPermissionGranted={() => void startCapture()}
                  onPermissionDenied={doNothing}
                />
              ) : (
                <>
                  {capturing && (
                    <RecordingControls
                      isVadMode={autoDetect}
                      isRecording={isRecordingInContinuousMode}
                      isProcessing={isProcessing}
                      isAIProcessing={isAIProcessing}
                      recordingProgress={props.recordingProgress}
                      maxDuration={vadConfig.max_recording_duration_secs}
                      onStartRecording={onStartRecording}
                      onStopAndSend={onStopAndSend}
                      onIgnore={onIgnore}
                    />
                  )}
                  <LiveAnswerPanel
                    lastTranscription={props.lastTranscription}
                    liveAnswer={props.liveAnswer}
                    isAIProcessing={isAIProcessing}
                    conversation={props.conversation}
                    conversationMode={!answerView}
                    setConversationMode={setConversationMode}
                    currentSalesAnalysis={props.currentSalesAnalysis}
                  />
                  <CallSettingsPanel
                    vadConfig={vadConfig}
                    onUpdateVadConfig={updateVadConfiguration}
                    useSystemPrompt={props.useSystemPrompt}
                    setUseSystemPrompt={props.setUseSystemPrompt}
                    contextContent={props.contextContent}
                    setContextContent={props.setContextContent}
                  />
                  <CallHelpPanel isVadMode={autoDetect} />
                </>
              )}
            </div>
          </ScrollArea>
        </PopoverContent>
      )}
    </Popover>
  );
});
