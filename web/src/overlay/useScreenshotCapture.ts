import { useCallback, useEffect, useRef, useState } from "react";

import { isMacOS } from "@/core/getPlatform";
import type { ScreenshotConfig } from "@/core/screenshotConfig";
import { listen, type UnlistenFn } from "@/platform/event";
import { invoke } from "@/platform/invoke";
import { checkScreenRecordingPermission, requestScreenRecordingPermission } from "@/platform/permissions";

export const SCREEN_RECORDING_PERMISSION_MESSAGE =
  "Screen Recording permission required. Please enable it by going to System Settings > Privacy & Security > Screen & System Audio Recording. If you don't see Talvero in the list, click the '+' button to add it. If it's already listed, make sure it's enabled. Then restart the app.";

const CAPTURE_FAILED_MESSAGE = "Failed to capture screenshot. Please try again.";

// The system settles a granted permission only after its dialog; asking again at once still reads "denied".
const PERMISSION_RECHECK_MS = 2000;
// The host may deliver one selection twice in quick succession; the copy must not feed a second screenshot.
const SELECTION_HANDLED_MS = 100;

interface ScreenshotCapture {
  configuration: ScreenshotConfig;
  /** Takes the captured PNG: attaches it, or with a prompt sends it at once. */
  submit: (png: string, prompt?: string) => Promise<void>;
  showError: (error: string) => void;
}

function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

async function screenRecordingGranted(): Promise<boolean> {
  if (await checkScreenRecordingPermission()) return true;
  await requestScreenRecordingPermission();
  await sleep(PERMISSION_RECHECK_MS);
  return checkScreenRecordingPermission();
}

/**
 * Screenshots for the overlay chat: the whole monitor at once, or an area the user selects in the selection
 * windows. Only a selection this hook asked for is taken, and each only once.
 */
export function useScreenshotCapture(options: ScreenshotCapture) {
  const [isScreenshotLoading, setIsScreenshotLoading] = useState(false);
  const latest = useRef(options);
  useEffect(() => {
    latest.current = options;
  });
  const inProgress = useRef(false);
  const selectionHandled = useRef(false);
  const permissionConfirmed = useRef(false);

  const finish = useCallback(() => {
    inProgress.current = false;
    setIsScreenshotLoading(false);
  }, []);

  const submitCapture = useCallback((png: string) => {
    const { configuration, submit } = latest.current;
    return submit(png, configuration.mode === "auto" ? configuration.autoPrompt : undefined);
  }, []);

  const captureScreenshot = useCallback(async () => {
    const { configuration, showError } = latest.current;
    inProgress.current = true;
    setIsScreenshotLoading(true);
    try {
      if (isMacOS() && !permissionConfirmed.current) {
        if (!(await screenRecordingGranted())) {
          showError(SCREEN_RECORDING_PERMISSION_MESSAGE);
          finish();
          return;
        }
        permissionConfirmed.current = true;
      }
      if (configuration.enabled) {
        await submitCapture(await invoke<string>("capture_to_base64"));
        finish();
      } else {
        // The selection arrives as an event; the loading state lasts until then.
        selectionHandled.current = false;
        await invoke("start_screen_capture");
      }
    } catch (failure) {
      console.error("Failed to capture screenshot:", failure);
      showError(CAPTURE_FAILED_MESSAGE);
      selectionHandled.current = false;
      finish();
    }
  }, [finish, submitCapture]);

  useEffect(() => {
    const onSelection = async (png: string) => {
      if (!inProgress.current || selectionHandled.current) return;
      selectionHandled.current = true;
      try {
        await submitCapture(png);
      } catch (failure) {
        console.error("Error processing selection:", failure);
      }
      finish();
      setTimeout(() => (selectionHandled.current = false), SELECTION_HANDLED_MS);
    };
    const onClosed = () => {
      selectionHandled.current = false;
      finish();
    };
    let mounted = true;
    const unlisteners: UnlistenFn[] = [];
    void Promise.all([
      listen<string>("captured-selection", ({ payload }) => void onSelection(payload)),
      listen("capture-closed", onClosed),
    ]).then((installed) => {
      if (mounted) unlisteners.push(...installed);
      else installed.forEach((unlisten) => unlisten());
    });
    return () => {
      mounted = false;
      unlisteners.forEach((unlisten) => unlisten());
    };
  }, [finish, submitCapture]);

  return { captureScreenshot, isScreenshotLoading };
}
