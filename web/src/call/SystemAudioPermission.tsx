import { AlertCircle, CheckCircle2, Loader2 } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

import { DisclosureToggle } from "@/call/Disclosure";
import { invoke } from "@/platform/invoke";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";

export type PermissionStatus = "checking" | "granted" | "requesting" | "denied";

export interface SystemAudioPermissionProps {
  onPermissionGranted: () => void;
  onPermissionDenied: () => void;
}

export const PERMISSION_POLL_MS = 1000;
export const MAX_PERMISSION_POLLS = 20;
/** Long enough for the user to see the granted state before the call starts. */
export const GRANTED_DELAY_MS = 500;

const MANUAL_STEPS = [
  "Open System Settings",
  "Go to Privacy & Security",
  "Select Screen & System Audio Recording",
  "Enable Talvo",
];

const LOOKS: Record<PermissionStatus, { title: string; box: string }> = {
  checking: { title: "Checking Permissions", box: "border-blue-500/30 bg-blue-500/10 text-blue-500" },
  granted: { title: "Permission Granted", box: "border-green-500/30 bg-green-500/10 text-green-500" },
  requesting: {
    title: "Waiting for Permission",
    box: "border-orange-500/30 bg-orange-500/10 text-orange-500",
  },
  denied: { title: "Permission Required", box: "border-border bg-muted/50 text-muted-foreground" },
};

function description(status: PermissionStatus, polls: number): string {
  switch (status) {
    case "checking":
      return "Verifying system audio access...";
    case "granted":
      return "Starting capture...";
    case "requesting":
      return `Enable Talvo in System Settings (${polls}/${MAX_PERMISSION_POLLS})`;
    case "denied":
      return "Grant access to capture system audio";
  }
}

/** Checks that the host can capture system audio and, when it cannot, leads the user through granting it. */
export function SystemAudioPermission({
  onPermissionGranted,
  onPermissionDenied,
}: SystemAudioPermissionProps) {
  const [status, setStatus] = useState<PermissionStatus>("checking");
  const [polls, setPolls] = useState(0);
  const [showSteps, setShowSteps] = useState(false);
  const poll = useRef<ReturnType<typeof setInterval> | undefined>(undefined);
  const grantTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const granted = useRef(false);
  const mounted = useRef(true);
  const callbacks = useRef({ onPermissionGranted, onPermissionDenied });
  useEffect(() => {
    callbacks.current = { onPermissionGranted, onPermissionDenied };
  });

  const stopPolling = useCallback(() => {
    clearInterval(poll.current);
    poll.current = undefined;
  }, []);

  // Granted is final: whichever check sees access first starts the call, once.
  const grant = useCallback(() => {
    if (granted.current || !mounted.current) return;
    granted.current = true;
    stopPolling();
    setStatus("granted");
    grantTimer.current = setTimeout(() => callbacks.current.onPermissionGranted(), GRANTED_DELAY_MS);
  }, [stopPolling]);

  const deny = useCallback(() => {
    if (granted.current || !mounted.current) return;
    setStatus("denied");
    callbacks.current.onPermissionDenied();
  }, []);

  const check = useCallback(async () => {
    if (granted.current) return;
    setStatus("checking");
    try {
      if (await invoke<boolean>("check_system_audio_access")) grant();
      else deny();
    } catch (failure) {
      console.error("Permission check failed:", failure);
      deny();
    }
  }, [grant, deny]);

  const request = useCallback(async () => {
    stopPolling();
    setStatus("requesting");
    setPolls(0);
    try {
      await invoke("request_system_audio_access");
    } catch (failure) {
      console.error("Permission request failed:", failure);
      deny();
      return;
    }
    if (!mounted.current || granted.current) return;
    let count = 0;
    const timer = setInterval(() => {
      count += 1;
      const thisPoll = count;
      setPolls(thisPoll);
      invoke<boolean>("check_system_audio_access").then(
        (access) => {
          if (poll.current !== timer) return;
          if (access) grant();
          else if (thisPoll >= MAX_PERMISSION_POLLS) {
            stopPolling();
            deny();
          }
        },
        (failure: unknown) => console.error("Permission poll failed:", failure),
      );
    }, PERMISSION_POLL_MS);
    poll.current = timer;
  }, [stopPolling, grant, deny]);

  useEffect(() => {
    mounted.current = true;
    void check();
    return () => {
      mounted.current = false;
      stopPolling();
      clearTimeout(grantTimer.current);
    };
  }, [check, stopPolling]);

  const look = LOOKS[status];
  const busy = status === "checking" || status === "requesting";
  const Icon = busy ? Loader2 : status === "granted" ? CheckCircle2 : AlertCircle;
  return (
    <div data-slot="system-audio-permission" className="flex flex-col gap-3">
      <div className={cn("flex items-start gap-3 rounded-xl border p-3", look.box)} data-status={status}>
        <Icon className={cn("mt-0.5 size-5 shrink-0", busy && "animate-spin")} />
        <div className="flex flex-col gap-0.5">
          <span className="text-sm font-medium">{look.title}</span>
          <span className="text-xs opacity-80">{description(status, polls)}</span>
        </div>
      </div>
      {status === "denied" && (
        <>
          <Button className="w-full" onClick={() => void request()}>
            Grant Permission
          </Button>
          <DisclosureToggle open={showSteps} onToggle={() => setShowSteps(!showSteps)}>
            Manual setup
          </DisclosureToggle>
          {showSteps && (
            <ol className="list-decimal pl-5 text-xs text-muted-foreground">
              {MANUAL_STEPS.map((step) => (
                <li key={step}>{step}</li>
              ))}
            </ol>
          )}
        </>
      )}
      {status === "requesting" && (
        <Button variant="outline" className="w-full" onClick={() => void check()}>
          Check Now
        </Button>
      )}
    </div>
  );
}
