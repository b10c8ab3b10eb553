import { CameraIcon, MousePointer2Icon } from "lucide-react";

import type { ScreenshotMode } from "@/core/screenshotConfig";
import { useSettings } from "@/core/useSettings";
import { FormField } from "@/dashboard/FormField";
import { PageLayout } from "@/dashboard/PageLayout";
import { Input } from "@/ui/Input";
import { SectionHeader } from "@/ui/SectionHeader";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";

type CaptureMethod = "selection" | "screenshot";

const processingDescriptions: Record<ScreenshotMode, string> = {
  manual:
    "Screenshots will be captured and automatically added to your attached files. You can then submit them with your own prompt. you can capture multiple screenshots and submit them later.",
  auto: "Screenshots will be automatically submitted to AI using your custom prompt. No manual intervention required. only one screenshot can be submitted at a time.",
};

/** Whole screen or area selection, attach or send at once: the screenshot configuration every chat reads. */
export function ScreenshotSettingsPage() {
  const {
    screenshotConfiguration: { enabled, mode, autoPrompt },
    handleScreenshotEnabledChange,
    handleScreenshotModeChange,
    handleScreenshotPromptChange,
  } = useSettings();

  return (
    <PageLayout title="Screenshot" description="Manage your screenshot settings">
      <SectionHeader
        title="Capture Method"
        description={
          enabled
            ? "Screenshot Mode: Quickly capture the entire screen with one click."
            : "Selection Mode: Click and drag to select a specific area to capture."
        }
        isMainTitle
        rightSlot={
          <Select
            value={enabled ? "screenshot" : "selection"}
            onValueChange={(method: CaptureMethod) => handleScreenshotEnabledChange(method === "screenshot")}
          >
            <SelectTrigger className="w-56" aria-label="Capture Method">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="selection">
                <MousePointer2Icon /> Selection Mode
              </SelectItem>
              <SelectItem value="screenshot">
                <CameraIcon /> Screenshot Mode
              </SelectItem>
            </SelectContent>
          </Select>
        }
      />
      <SectionHeader
        title="Processing Mode"
        description={processingDescriptions[mode]}
        isMainTitle
        rightSlot={
          <Select value={mode} onValueChange={(value: ScreenshotMode) => handleScreenshotModeChange(value)}>
            <SelectTrigger className="w-56" aria-label="Processing Mode">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="manual">Manual Mode</SelectItem>
              <SelectItem value="auto">Auto Mode</SelectItem>
            </SelectContent>
          </Select>
        }
      />
      {mode === "auto" && (
        <FormField
          label="Auto Prompt"
          help="This prompt will be used automatically when screenshots are taken"
        >
          {(id) => (
            <Input
              id={id}
              placeholder="Enter prompt for automatic screenshot analysis..."
              value={autoPrompt}
              onChange={(event) => handleScreenshotPromptChange(event.target.value)}
            />
          )}
        </FormField>
      )}
      <p className="text-xs text-muted-foreground">
        <span className="font-medium text-foreground">Tip:</span>{" "}
        {enabled
          ? "Screenshot mode captures the full screen with one click."
          : "Selection mode lets you choose specific areas to capture."}{" "}
        Auto mode is great for quick analysis, manual mode gives you more control.
      </p>
    </PageLayout>
  );
}
