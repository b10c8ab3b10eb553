import type { DownloadEvent } from "@/platform/updater";

// The update control's states and its progress arithmetic.

export type UpdateStatus =
  "uptodate" | "checking" | "available" | "downloading" | "installing" | "ready" | "error" | "failed";

export interface UpdateProgress {
  downloaded: number;
  /** 0 when the server did not say. */
  contentLength: number;
  /** Whole percent, 0 to 100; 0 while the length is unknown. */
  percentage: number;
}

export const NO_PROGRESS: UpdateProgress = { downloaded: 0, contentLength: 0, percentage: 0 };

export const RESTART_DELAY_MS = 2000;

/** States in which a click elsewhere or Escape leaves the popover open: only the trigger closes it. */
export const HELD_OPEN: ReadonlySet<UpdateStatus> = new Set(["downloading", "installing", "ready"]);

/** The maker's download page, on the product's web site (a deployment setting); empty when none is set. */
export function manualDownloadUrl(site = import.meta.env.VITE_WEBSITE_URL ?? ""): string {
  return site ? new URL("/downloads?ref=Talvero-app", site).toString() : "";
}

export function applyDownloadEvent(progress: UpdateProgress, event: DownloadEvent): UpdateProgress {
  switch (event.event) {
    case "Started":
      return { ...progress, contentLength: event.data.contentLength ?? 0 };
    case "Progress": {
      const downloaded = progress.downloaded + event.data.chunkLength;
      // A server whose pieces outrun the length it announced must not show more than 100 %.
      const percentage =
        progress.contentLength > 0
          ? Math.min(100, Math.round((downloaded / progress.contentLength) * 100))
          : 0;
      return { ...progress, downloaded, percentage };
    }
    case "Finished":
      return progress;
  }
}
