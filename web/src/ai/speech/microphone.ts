import { listen } from "@/platform/event";

/**
 * Hears the levels the host reads from the microphone while it records (about 30 a second, 256 bars from
 * 0 to 255) until the returned function is called: the source of the recorder's visualizer.
 */
export function microphoneLevels(onLevels: (levels: Uint8Array) => void): () => void {
  let stopped = false;
  let unlisten = () => {};
  listen<number[]>("microphone-level", ({ payload }) => onLevels(Uint8Array.from(payload))).then(
    (stop) => (stopped ? stop() : (unlisten = stop)),
    (failure: unknown) => console.error("Failed to listen to the microphone levels:", failure),
  );
  return () => {
    stopped = true;
    unlisten();
  };
}
