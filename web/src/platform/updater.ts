import { listen } from "@/platform/event";
import { invoke } from "@/platform/invoke";

// The host's self-update plugin. The check asks the configured update endpoint for the latest release and
// answers only a newer one; a download is installed only after its signature verifies against the
// configured key.

/** What a download reports, in order: "Started" once, "Progress" per piece, "Finished" when all arrived. */
export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export type DownloadEventHandler = (event: DownloadEvent) => void;

interface FoundUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  body: string;
}

/** A release newer than the running program, as the check found it. */
export interface Update {
  readonly version: string;
  readonly currentVersion: string;
  /** Release notes in Markdown; empty when the release has none. */
  readonly body: string;
  /** Downloads the package (again, from zero, on every call), verifies and installs it. */
  downloadAndInstall(onEvent?: DownloadEventHandler): Promise<void>;
}

/** The host's progress event of one update. */
function progressEvent(rid: number): string {
  return `updater-download-progress:${rid}`;
}

async function withProgress(
  rid: number,
  onEvent: DownloadEventHandler | undefined,
  run: () => Promise<unknown>,
): Promise<void> {
  const unlisten = onEvent
    ? await listen<DownloadEvent>(progressEvent(rid), ({ payload }) => onEvent(payload))
    : undefined;
  try {
    await run();
  } finally {
    unlisten?.();
  }
}

/** The newer release, or null when the running version is current (or no update server is configured). */
export async function check(): Promise<Update | null> {
  const found = await invoke<FoundUpdate | null>("plugin:updater|check");
  if (!found) return null;
  const { rid } = found;
  return {
    version: found.version,
    currentVersion: found.currentVersion,
    body: found.body,
    downloadAndInstall: (onEvent) =>
      withProgress(rid, onEvent, () => invoke<null>("plugin:updater|download_and_install", { rid })),
  };
}
