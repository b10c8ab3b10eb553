import { Building2, Loader2, Swords } from "lucide-react";

import { PulseDot } from "@/call/PulseDot";
import { type SalesAnalysis, shownText } from "@/call/salesAnswer";
import {
  battleCard,
  battleCardLists,
  competitorMention,
  describeSignal,
  pickSignalScheme,
  signalBadge,
} from "@/call/salesSignals";
import type { SignalScheme } from "@/call/signalSchemes";
import { cn } from "@/ui/cn";
import { MarkdownMessage } from "@/ui/MarkdownMessage";

interface AIResponseCardProps {
  /** The raw answer text, shown when the analysis has no response. */
  content: string;
  analysis: SalesAnalysis | undefined;
  isStreaming: boolean;
}

function SchemeHeader({ scheme, badge }: { scheme: SignalScheme; badge: string }) {
  const { Icon } = scheme;
  return (
    <div className={cn("flex items-center gap-2 px-3 py-1.5 text-white", scheme.header)}>
      <Icon className="size-3.5" />
      <span className="text-[11px] font-bold tracking-wide uppercase">{scheme.label}</span>
      <PulseDot colour="bg-white" />
      {badge && (
        <span className={cn("ml-auto rounded-full px-2 py-0.5 text-[10px] font-semibold", scheme.badge)}>
          {badge}
        </span>
      )}
    </div>
  );
}

function BattleBox({ analysis }: { analysis: SalesAnalysis }) {
  const card = battleCard(analysis.signals);
  const { strengths, weaknesses } = battleCardLists(analysis.signals);
  return (
    <div className="mx-3 mt-3 rounded-lg border border-purple-400/40 bg-purple-900/80 p-3 text-xs text-purple-50">
      <div className="flex items-center gap-1.5 font-bold">
        <Swords className="size-3.5" />
        <span>
          vs <span className="text-white uppercase">{shownText(card?.competitor)}</span>
        </span>
      </div>
      <p className="mt-1.5 italic">&quot;{shownText(card?.key_differentiator)}&quot;</p>
      <div className="mt-2 grid grid-cols-2 gap-3">
        <div>
          <p className="mb-1 text-[10px] font-bold text-emerald-400">WE WIN ON</p>
          <ul className="space-y-0.5">
            {strengths.map((strength, index) => (
              <li key={index}>
                <span className="mr-1 text-emerald-400">✓</span>
                {strength}
              </li>
            ))}
          </ul>
        </div>
        <div>
          <p className="mb-1 text-[10px] font-bold text-red-400">THEIR GAP</p>
          <ul className="space-y-0.5">
            {weaknesses.map((weakness, index) => (
              <li key={index}>
                <span className="mr-1 text-red-400">✗</span>
                {weakness}
              </li>
            ))}
          </ul>
        </div>
      </div>
    </div>
  );
}

/** One answer of the call, styled by its strongest sales signal. */
export function AIResponseCard({ content, analysis, isStreaming }: AIResponseCardProps) {
  const signals = analysis?.signals;
  const scheme = pickSignalScheme(signals);
  const text = shownText(analysis?.response) || content;
  const hasBattleCard = battleCard(signals) !== undefined;
  const mention = competitorMention(signals);
  return (
    <div
      data-scheme={scheme?.label}
      className={cn(
        "overflow-hidden rounded-xl border",
        scheme ? [scheme.border, scheme.card] : "border-border bg-card",
      )}
    >
      {scheme && <SchemeHeader scheme={scheme} badge={signalBadge(signals)} />}
      {analysis && hasBattleCard && <BattleBox analysis={analysis} />}
      {mention && !hasBattleCard && (
        <div className="mx-3 mt-3 inline-flex items-center gap-1.5 rounded-md bg-amber-100 px-2 py-1 text-xs text-amber-800 dark:bg-amber-950 dark:text-amber-300">
          <Building2 className="size-3.5" />
          <span>
            Competitor mentioned: <strong>{shownText(mention.name)}</strong>
          </span>
        </div>
      )}
      {scheme && !hasBattleCard && (
        <p className="px-3 pt-2 text-xs text-muted-foreground">{describeSignal(signals)}</p>
      )}
      <div className={cn("px-3 py-2", !scheme && "border-t border-border")}>
        {isStreaming && !text && (
          <div className="flex items-center gap-2 text-sm text-muted-foreground">
            <Loader2 className="size-4 animate-spin" />
            <span>Generating…</span>
          </div>
        )}
        {/* Mounted while the answer is awaited, so that its first piece renders into a view already there. */}
        <MarkdownMessage>{text}</MarkdownMessage>
        {isStreaming && text && (
          <span
            data-slot="stream-cursor"
            aria-hidden="true"
            className="ml-0.5 inline-block h-4 w-2 animate-pulse bg-foreground align-text-bottom"
          />
        )}
      </div>
    </div>
  );
}
