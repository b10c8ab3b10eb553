const CAPTURE_OVERLAY_PREFIX = "capture-overlay-";

/** Windows labelled "capture-overlay-N" show the area selection of monitor N and nothing else. */
export function isCaptureOverlayLabel(label: string): boolean {
  return label.startsWith(CAPTURE_OVERLAY_PREFIX);
}

/** The monitor index of a capture overlay's label; 0 when the label carries no readable number. */
export function captureMonitorIndex(label: string): number {
  const index = Number.parseInt(label.split("-")[2] ?? "", 10);
  return Number.isNaN(index) ? 0 : index;
}
