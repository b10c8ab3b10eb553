import { listen } from "@/platform/event";

/**
 * The levels the host reads from the microphone while it makes the recording `recordingId` (about 30 a
 * second, 256 bars from 0 to 255): the source of the recorder's visualizer. Another recording's levels are
 * not heard.
 */
export function microphoneLevels(
  recordingId: number,
): (onLevels: (levels: Uint8Array) => void) => () => void {
  return (onLevels) => {
    let stopped = false;
    let unlisten = () => {};
    listen<{ recordingId: number; levels: number[] }>("microphone-level", ({ payload }) => {
      if (payload.recordingId === recordingId) onLevels(Uint8Array.from(payload.levels));
    }).then(
      (stop) => (stopped ? stop() : (unlisten = stop)),
      (failure: unknown) => console.error("Failed to listen to the microphone levels:", failure),
    );
    return () => {
      stopped = true;
      unlisten();
    };
  };
}
