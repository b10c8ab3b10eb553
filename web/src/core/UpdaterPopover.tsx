import { useEffect, useRef, useState } from "react";
import { Check, Download, ExternalLink, Loader2, RefreshCw } from "lucide-react";

import { useWindowResize } from "@/overlay/useWindowResize";
import { restart } from "@/platform/process";
import { check, type Update } from "@/platform/updater";
import {
  applyDownloadEvent,
  HELD_OPEN,
  manualDownloadUrl,
  NO_PROGRESS,
  RESTART_DELAY_MS,
  type UpdateProgress,
  type UpdateStatus,
} from "@/core/updateState";
import { Button } from "@/ui/Button";
import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";

function MainButtonLabel({ status, percentage }: { status: UpdateStatus; percentage: number }) {
  switch (status) {
    case "downloading":
      return (
        <>
          <RefreshCw className="animate-spin" />
          Downloading... {percentage}%
        </>
      );
    case "installing":
      return (
        <>
          <RefreshCw className="animate-spin" />
          Installing...
        </>
      );
    case "ready":
      return (
        <>
          <Check />
          Ready - Restarting...
        </>
      );
    default:
      return (
        <>
          <Download />
          Download & Install Update
        </>
      );
  }
}

/**
 * The overlay bar's update control: checks once per page load for a newer signed release, and offers its notes
 * and a download that installs it and restarts into it. Invisible unless a check runs or an update was found.
 */
export function UpdaterPopover() {
  const { resizeWindow } = useWindowResize();
  const [status, setStatus] = useState<UpdateStatus>("uptodate");
  const [update, setUpdate] = useState<Update | null>(null);
  const [progress, setProgress] = useState<UpdateProgress>(NO_PROGRESS);
  const [open, setOpen] = useState(false);
  const checked = useRef(false);
  const restartTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    // Once per page load, also when a development double mount runs effects twice.
    if (checked.current) return;
    checked.current = true;
    setStatus("checking");
    check()
      .then((found) => {
        setUpdate(found);
        setStatus(found ? "available" : "uptodate");
      })
      .catch((failure: unknown) => {
        console.error("Failed to check for updates:", failure);
        setStatus("error");
        setOpen(false);
      });
  }, []);

  useEffect(() => () => clearTimeout(restartTimer.current), []);

  useEffect(() => {
    resizeWindow(open);
  }, [open, resizeWindow]);

  const downloadAndInstall = async () => {
    if (!update) return;
    setStatus("downloading");
    setProgress(NO_PROGRESS);
    try {
      await update.downloadAndInstall((event) => {
        setProgress((current) => applyDownloadEvent(current, event));
        if (event.event === "Finished") setStatus("installing");
      });
      setStatus("ready");
      restartTimer.current = setTimeout(() => {
        restart().catch((failure: unknown) => console.error("Failed to restart:", failure));
      }, RESTART_DELAY_MS);
    } catch (failure) {
      console.error("Failed to download/install update:", failure);
      setStatus("failed");
      setOpen(true);
    }
  };

  if (status === "uptodate" || status === "error") return null;

  const holdOpen = (event: Event) => {
    if (HELD_OPEN.has(status)) event.preventDefault();
  };
  const busy = HELD_OPEN.has(status);
  // While no update is known (the check still runs) the label names none.
  const label = update ? `Update available: ${update.version}` : "Update available";
  const downloadPage = manualDownloadUrl();

  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant="ghost" size="icon" title={label} aria-label={label} disabled={status === "checking"}>
          {status === "checking" ? <Loader2 className="animate-spin" /> : <Download />}
        </Button>
      </PopoverTrigger>
      <PopoverContent
        side="bottom"
        align="end"
        sideOffset={8}
        className="w-screen border-input/50 p-0 select-none"
        onInteractOutside={holdOpen}
        onEscapeKeyDown={holdOpen}
      >
        <ScrollArea className="h-[calc(100vh-10rem)]">
          <div className="flex flex-col gap-3 p-4">
            <h2 className="bg-gradient-to-r from-primary to-primary/60 bg-clip-text text-lg font-semibold text-transparent">
              Update Available
            </h2>
            <div className="border-t pt-3 text-sm">
              A new version ({update?.version}) is available. Here&apos;s what&apos;s new:
            </div>
            {update?.body ? (
              <MarkdownMessage>{update.body}</MarkdownMessage>
            ) : (
              <p className="text-sm text-muted-foreground">Release notes not available for this version.</p>
            )}
          </div>
        </ScrollArea>
        <div className="flex flex-col gap-2 border-t p-4">
          <Button
            className="w-full"
            variant={status === "failed" ? "destructive" : "default"}
            disabled={busy}
            onClick={() => void downloadAndInstall()}
          >
            <MainButtonLabel status={status} percentage={progress.percentage} />
          </Button>
          {downloadPage && (
            <p className="text-center text-xs text-muted-foreground">
              Having trouble downloading?{" "}
              <a
                href={downloadPage}
                target="_blank"
                rel="noopener noreferrer"
                className="inline-flex items-center gap-1 underline"
              >
                Download manually
                <ExternalLink className="size-3" />
              </a>
            </p>
          )}
        </div>
      </PopoverContent>
    </Popover>
  );
}
