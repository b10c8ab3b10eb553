import { useEffect, useState } from "react";

import { PulseDot } from "@/call/PulseDot";
import type { SalesSignals } from "@/call/salesAnswer";
import { pickSignalScheme } from "@/call/salesSignals";
import type { SignalScheme } from "@/call/signalSchemes";
import { cn } from "@/ui/cn";

const ENTRANCE_DELAY_MS = 80;

function EnteringPill({ scheme }: { scheme: SignalScheme }) {
  const [entered, setEntered] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setEntered(true), ENTRANCE_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return (
    <span
      data-entered={entered}
      className={cn(
        "inline-flex items-center gap-1.5 rounded-full border px-2 py-0.5 text-[10px] font-bold tracking-wide uppercase transition-all duration-300 ease-out",
        scheme.pill,
        entered ? "translate-y-0 opacity-100" : "-translate-y-1 opacity-0",
      )}
    >
      <PulseDot colour={scheme.dot} />
      {scheme.label}
    </span>
  );
}

/** The label of the strongest signal; it enters anew whenever the strongest kind changes. */
export function SignalPill({ signals }: { signals: SalesSignals | undefined }) {
  const scheme = pickSignalScheme(signals);
  return scheme ? <EnteringPill key={scheme.label} scheme={scheme} /> : null;
}
