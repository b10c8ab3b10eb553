import { useCallback, useEffect, useRef } from "react";

import type { VadConfig } from "@/call/callSettings";
import { useCurrentState } from "@/call/useCurrentState";
import { invoke } from "@/platform/invoke";

/** What the host's capture is started with. */
export type CaptureStart = {
  vadConfig: VadConfig;
  /** The output device to record; null for the default one. */
  deviceId: string | null;
};

/**
 * The host's system-audio capture as one call drives it. Its commands run one after another in the order they
 * were asked for: a stop takes half a second and reports "capture-stopped" at its end, so a start sent meanwhile
 * would be ended or reported lost by it. Every wish for the capture (a start, a stop, a switch of mode) is counted,
 * so that a start waiting behind a stop can tell, when its turn comes, whether anything newer was asked for.
 * `listening` holds while a capture this call started runs on the host.
 */
export function useHostCapture(startWith: () => CaptureStart) {
  const [listening, setListening, listeningRef] = useCurrentState(false);
  const commands = useRef<Promise<unknown>>(Promise.resolve());
  const wishes = useRef(0);

  const newWish = useCallback(() => ++wishes.current, []);
  const isNewestWish = useCallback((wish: number) => wishes.current === wish, []);

  const inCaptureOrder = useCallback(<T>(command: () => Promise<T>): Promise<T> => {
    const run = commands.current.then(command);
    commands.current = run.catch(() => undefined);
    return run;
  }, []);

  const startHostCapture = useCallback(async () => {
    await invoke("start_system_audio_capture", startWith());
    setListening(true);
  }, [setListening, startWith]);

  // Not listening from the moment it is sent, so that the stop's own "capture-stopped" is not taken for a loss.
  const stopHostCapture = useCallback(async () => {
    setListening(false);
    await invoke("stop_system_audio_capture");
  }, [setListening]);

  /** The host's capture ended by itself; answers whether it was one this call started and still ran. */
  const hostCaptureEnded = useCallback(() => {
    const ran = listeningRef.current;
    setListening(false);
    return ran;
  }, [listeningRef, setListening]);

  // The overlay goes away: nothing may go on capturing behind it. The stop follows the commands already asked
  // for, so that none of them starts a capture after it.
  useEffect(
    () => () => {
      wishes.current++;
      inCaptureOrder(() => invoke("stop_system_audio_capture")).catch(() => {});
    },
    [inCaptureOrder],
  );

  return {
    listening,
    newWish,
    isNewestWish,
    inCaptureOrder,
    startHostCapture,
    stopHostCapture,
    hostCaptureEnded,
  };
}
