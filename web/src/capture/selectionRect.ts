export interface Point {
  x: number;
  y: number;
}

export interface SelectionRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** The rectangle `capture_selected_area` crops, in device pixels of the monitor's captured image. */
export interface SelectionCoords {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A smaller drag in either direction is taken for a stray click and cancels the capture. */
export const MIN_SELECTION_SIZE = 10;

/** The rectangle between two points, whichever way the drag went. */
export function spanRect(start: Point, end: Point): SelectionRect {
  return {
    left: Math.min(start.x, end.x),
    top: Math.min(start.y, end.y),
    width: Math.abs(end.x - start.x),
    height: Math.abs(end.y - start.y),
  };
}

export function isLargeEnough({ width, height }: SelectionRect): boolean {
  return width >= MIN_SELECTION_SIZE && height >= MIN_SELECTION_SIZE;
}

/**
 * CSS pixels to the device pixels of the captured image. A ratio the page cannot tell (0 or not a number)
 * counts as 1.
 */
export function toDevicePixels({ left, top, width, height }: SelectionRect, ratio: number): SelectionCoords {
  const scale = Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
  return {
    x: Math.round(left * scale),
    y: Math.round(top * scale),
    width: Math.round(width * scale),
    height: Math.round(height * scale),
  };
}
