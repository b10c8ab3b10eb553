import { Loader2, Monitor, MousePointer2 } from "lucide-react";

import { useApp } from "@/core/useApp";
import { MAX_ATTACHED_FILES } from "@/ai/chat/attachments";
import type { OverlayCompletion } from "@/overlay/useOverlayCompletion";
import { Button } from "@/ui/Button";

type ScreenshotButtonProps = Pick<
  OverlayCompletion,
  "attachedFiles" | "isLoading" | "isScreenshotLoading" | "screenshotConfiguration" | "captureScreenshot"
>;

/** Takes a screenshot the way the screenshot settings say: the whole screen or a selected area. */
export function ScreenshotButton(props: ScreenshotButtonProps) {
  const { supportsImages } = useApp();
  const { enabled: wholeScreen, mode } = props.screenshotConfiguration;
  const attached = props.attachedFiles.length;
  const title = supportsImages
    ? `${wholeScreen ? "Screenshot" : "Selection"} mode (${mode}) - ${attached}/${MAX_ATTACHED_FILES} files`
    : "Screenshot not supported by current AI provider";
  const disabled =
    attached >= MAX_ATTACHED_FILES || props.isLoading || props.isScreenshotLoading || !supportsImages;
  return (
    <Button
      variant="ghost"
      size="icon"
      title={title}
      aria-label={title}
      disabled={disabled}
      onClick={() => void props.captureScreenshot()}
    >
      {props.isScreenshotLoading ? (
        <Loader2 className="animate-spin" />
      ) : wholeScreen ? (
        <Monitor />
      ) : (
        <MousePointer2 />
      )}
    </Button>
  );
}
