import { LayoutDashboard } from "lucide-react";
import { memo } from "react";

import { ImageAttachmentsPopover } from "@/overlay/ImageAttachmentsPopover";
import { OverlayChatBar } from "@/overlay/OverlayChatBar";
import { ScreenshotButton } from "@/overlay/ScreenshotButton";
import { useOverlayCompletion } from "@/overlay/useOverlayCompletion";
import { invoke } from "@/platform/invoke";
import { Button } from "@/ui/Button";

function openDashboard() {
  invoke("open_dashboard").catch((failure: unknown) => console.error("Failed to open dashboard:", failure));
}

/**
 * The bar's chat: one overlay chat shared by the question field and the screenshot and attachment buttons.
 * Memoised, as the bar renders again with every change of a running call.
 */
export const OverlayChatGroup = memo(function OverlayChatGroup({ isHidden }: { isHidden: boolean }) {
  const chat = useOverlayCompletion();
  return (
    <>
      <OverlayChatBar {...chat} isHidden={isHidden} />
      <ScreenshotButton {...chat} />
      <ImageAttachmentsPopover {...chat} />
      <Button
        variant="ghost"
        size="icon"
        title="Open Dev Space"
        aria-label="Open Dev Space"
        onClick={openDashboard}
      >
        <LayoutDashboard />
      </Button>
    </>
  );
});
