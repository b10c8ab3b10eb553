import type { ComponentType, ReactNode } from "react";
import {
  ArrowRightIcon,
  BarChart3Icon,
  Building2Icon,
  CheckCircle2Icon,
  CheckIcon,
  ChevronRightIcon,
  ClockIcon,
  DollarSignIcon,
  HeartIcon,
  LightbulbIcon,
  ListChecksIcon,
  LoaderCircleIcon,
  MessageSquareIcon,
  RefreshCwIcon,
  TargetIcon,
  ThumbsUpIcon,
  TriangleAlertIcon,
  UsersIcon,
  WrenchIcon,
  XCircleIcon,
  ZapIcon,
} from "lucide-react";

import type { CallAnalysis } from "@/dashboard/analytics/callAnalysis";
import { DealScoreRing } from "@/dashboard/analytics/DealScoreRing";
import { talkShares } from "@/dashboard/analytics/dealScore";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/Dialog";

export type CallAnalyticsDialogProps = {
  open: boolean;
  onClose: () => void;
  analytics: CallAnalysis | null;
  isGenerating: boolean;
  error: string | null;
  onRegenerate: () => void;
  conversationTitle?: string;
};

type Icon = ComponentType<{ className?: string }>;

const OUTCOMES: Record<string, { label: string; className: string; icon: Icon }> = {
  won: { label: "Won", className: "bg-emerald-500/15 text-emerald-600", icon: CheckCircle2Icon },
  lost: { label: "Lost", className: "bg-red-500/15 text-red-600", icon: XCircleIcon },
  follow_up: { label: "Follow Up", className: "bg-amber-500/15 text-amber-600", icon: ClockIcon },
  no_decision: { label: "No Decision", className: "bg-slate-500/15 text-slate-600", icon: TargetIcon },
  unknown: { label: "Unknown", className: "border bg-muted text-muted-foreground", icon: TargetIcon },
};

const STAGE_TINTS: Record<string, string> = {
  discovery: "bg-sky-500/15 text-sky-600",
  evaluation: "bg-violet-500/15 text-violet-600",
  decision: "bg-amber-500/15 text-amber-600",
  closing: "bg-emerald-500/15 text-emerald-600",
};

/** A value of the unchecked report as text: numbers and texts as they are, anything else as nothing. */
function shown(value: unknown): string {
  return typeof value === "number" || typeof value === "string" ? String(value) : "";
}

function finiteNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A list entry as text, whatever the model put there. */
function entryText(entry: unknown): string {
  return typeof entry === "string" ? entry : JSON.stringify(entry);
}

function own<T>(table: Record<string, T>, key: unknown): T | undefined {
  return typeof key === "string" && Object.hasOwn(table, key) ? table[key] : undefined;
}

function OutcomeBadge({ outcome }: { outcome: unknown }) {
  const { label, className, icon: OutcomeIcon } = own(OUTCOMES, outcome) ?? OUTCOMES.unknown!;
  return (
    <span
      className={cn(
        "inline-flex items-center gap-1 rounded-full px-2.5 py-0.5 text-xs font-medium",
        className,
      )}
    >
      <OutcomeIcon className="size-3.5" />
      {label}
    </span>
  );
}

function StageChip({ stage }: { stage: unknown }) {
  return (
    <span
      className={cn(
        "rounded-full px-2.5 py-0.5 text-[10px] font-semibold tracking-widest uppercase",
        own(STAGE_TINTS, stage) ?? "bg-muted text-muted-foreground",
      )}
    >
      {shown(stage)}
    </span>
  );
}

function Section({ icon: SectionIcon, title, children }: { icon: Icon; title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h4 className="flex items-center gap-1.5 text-[11px] font-semibold tracking-widest text-muted-foreground uppercase">
        <SectionIcon className="size-3.5" />
        {title}
      </h4>
      {children}
    </section>
  );
}

function Tile({
  icon: TileIcon,
  label,
  value,
  tint,
}: {
  icon: Icon;
  label: string;
  value: string;
  tint: string;
}) {
  return (
    <div className="flex flex-col gap-1 rounded-xl border p-3">
      <span className={cn("flex size-7 items-center justify-center rounded-lg", tint)}>
        <TileIcon className="size-4" />
      </span>
      <span className="text-[10px] tracking-wider text-muted-foreground uppercase">{label}</span>
      <span className="text-2xl font-bold">{value}</span>
    </div>
  );
}

function Column({ title, tint, children }: { title: string; tint?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <span className={cn("text-xs font-medium", tint)}>{title}</span>
      {children}
    </div>
  );
}

function Chips({ title, entries, tint }: { title: string; entries: unknown; tint: string }) {
  const list = listOf(entries);
  return (
    <Column title={title} tint={tint}>
      {list.length === 0 ? (
        <span className="text-xs text-muted-foreground">None detected</span>
      ) : (
        <div className="flex flex-wrap gap-1">
          {list.map((entry, index) => (
            <span key={index} className="rounded-full border px-2 py-0.5 text-xs">
              {entryText(entry).replaceAll("_", " ")}
            </span>
          ))}
        </div>
      )}
    </Column>
  );
}

/** Each entry after the marker icon, which `tint` colours; the `empty` text alone when there is none. */
type EntriesProps = { entries: unknown; empty: string; marker: Icon; tint?: string };

function Entries({ entries, empty, marker: Marker, tint }: EntriesProps) {
  const list = listOf(entries);
  if (list.length === 0) return <p className="text-sm text-muted-foreground">{empty}</p>;
  return (
    <ul className="flex flex-col gap-1">
      {list.map((entry, index) => (
        <li key={index} className="flex items-start gap-1.5 text-sm">
          <Marker className={cn("mt-0.5 size-3.5 shrink-0", tint)} />
          <span>{entryText(entry)}</span>
        </li>
      ))}
    </ul>
  );
}

function TalkBar({ seller, prospect }: { seller: unknown; prospect: unknown }) {
  const shares = talkShares(seller, prospect);
  return (
    <div className="flex flex-col gap-1.5">
      <div className="flex justify-between text-xs whitespace-pre">
        <span>{`You  ${shares.seller}%`}</span>
        <span>{`${shares.prospect}%  Prospect`}</span>
      </div>
      <div className="flex h-2.5 overflow-hidden rounded-full bg-muted-foreground/30">
        <div className="bg-primary" style={{ width: `${shares.seller}%` }} />
      </div>
      {shares.sellerTalkedTooMuch && (
        <p className="text-xs text-amber-600">⚠ You talked too much. Aim for under 50%.</p>
      )}
    </div>
  );
}

function Report({ analytics }: { analytics: CallAnalysis }) {
  const names = [analytics.prospect_name, analytics.company_name].filter(
    (name): name is string => typeof name === "string" && name !== "",
  );
  const timeline = shown(analytics.timeline_mentioned);
  const followUp = shown(analytics.follow_up_date);
  const facts = (
    [
      [DollarSignIcon, analytics.budget_mentioned === true ? "Budget mentioned" : ""],
      [ClockIcon, timeline],
      [ArrowRightIcon, followUp && `Follow up: ${followUp}`],
    ] as const
  ).filter(([, fact]) => fact !== "");
  return (
    <div className="flex flex-col gap-6">
      <div className="flex flex-row items-center gap-5">
        <DealScoreRing score={finiteNumber(analytics.deal_score)} />
        <div className="flex flex-col gap-2">
          <div className="flex flex-wrap items-center gap-2">
            <OutcomeBadge outcome={analytics.outcome} />
            <StageChip stage={analytics.final_stage} />
          </div>
          {names.length > 0 && (
            <p className="flex items-center gap-1.5 text-sm">
              <UsersIcon className="size-4 text-muted-foreground" />
              {names.join(" · ")}
            </p>
          )}
          <p className="border-l-2 border-primary/50 pl-3 text-sm text-muted-foreground">
            {shown(analytics.call_summary)}
          </p>
        </div>
      </div>

      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
        {(
          [
            [TriangleAlertIcon, "Objections", shown(analytics.objection_count), "bg-red-500/15 text-red-600"],
            [ZapIcon, "Buy Signals", shown(analytics.buy_signal_count), "bg-emerald-500/15 text-emerald-600"],
            [
              Building2Icon,
              "Competitors",
              shown(analytics.competitor_count),
              "bg-amber-500/15 text-amber-600",
            ],
            [
              HeartIcon,
              "Pain Points",
              String(listOf(analytics.pain_points).length),
              "bg-orange-500/15 text-orange-600",
            ],
          ] as const
        ).map(([icon, label, value, tint]) => (
          <Tile key={label} icon={icon} label={label} value={value} tint={tint} />
        ))}
      </div>

      <Section icon={MessageSquareIcon} title="Talk Ratio">
        <TalkBar seller={analytics.rep_talk_ratio} prospect={analytics.prospect_talk_ratio} />
      </Section>

      <Section icon={BarChart3Icon} title="Signal Breakdown">
        <div className="grid grid-cols-3 gap-3">
          <Chips title="Objections" entries={analytics.objection_types} tint="text-red-600" />
          <Chips title="Buy Signals" entries={analytics.buy_signal_types} tint="text-emerald-600" />
          <Chips title="Competitors" entries={analytics.competitors_mentioned} tint="text-amber-600" />
        </div>
      </Section>

      <Section icon={ListChecksIcon} title="CRM Extract">
        <div className="grid grid-cols-2 gap-3">
          <Column title="Pain Points">
            <Entries
              entries={analytics.pain_points}
              empty="None captured"
              marker={HeartIcon}
              tint="text-orange-500"
            />
          </Column>
          <Column title="Next Steps">
            <Entries entries={analytics.next_steps} empty="No next steps agreed" marker={ChevronRightIcon} />
          </Column>
        </div>
        <div className="flex flex-wrap gap-4 text-xs">
          {facts.map(([FactIcon, fact]) => (
            <span key={fact} className="flex items-center gap-1">
              <FactIcon className="size-3.5" />
              {fact}
            </span>
          ))}
        </div>
      </Section>

      <Section icon={LightbulbIcon} title="Coach Verdict">
        <p className="rounded-xl border border-violet-500/30 bg-violet-500/10 p-3 text-sm">
          {shown(analytics.ai_verdict)}
        </p>
      </Section>

      <div className="grid grid-cols-2 gap-3">
        <Section icon={ThumbsUpIcon} title="What Went Well">
          <Entries entries={analytics.strengths} empty="—" marker={CheckIcon} tint="text-emerald-500" />
        </Section>
        <Section icon={WrenchIcon} title="What To Fix">
          <Entries entries={analytics.improvements} empty="—" marker={ArrowRightIcon} tint="text-red-500" />
        </Section>
      </div>
    </div>
  );
}

/** The post-call report, with its generation and failure states. */
export function CallAnalyticsDialog({
  open,
  onClose,
  analytics,
  isGenerating,
  error,
  onRegenerate,
  conversationTitle,
}: CallAnalyticsDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(isOpen) => !isOpen && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-[42rem]">
        <DialogHeader className="flex flex-row items-start justify-between gap-2 pr-6">
          <div className="flex flex-row items-center gap-2">
            <BarChart3Icon className="size-5 text-primary" />
            <div className="flex flex-col">
              <DialogTitle>Call Analytics</DialogTitle>
              <DialogDescription>{conversationTitle}</DialogDescription>
            </div>
          </div>
          {analytics && !isGenerating && (
            <Button variant="outline" size="sm" onClick={onRegenerate}>
              <RefreshCwIcon />
              Regenerate
            </Button>
          )}
        </DialogHeader>

        {isGenerating ? (
          <div className="flex flex-col items-center gap-3 py-12 text-center">
            <div className="relative flex size-12 items-center justify-center">
              <LoaderCircleIcon className="absolute size-12 animate-spin text-primary/40" />
              <BarChart3Icon className="size-5 text-primary" />
            </div>
            <p className="font-medium">Analysing your call…</p>
            <p className="text-sm text-muted-foreground">
              Reviewing transcript, detecting signals, building scorecard
            </p>
          </div>
        ) : (
          <>
            {error && (
              <div className="flex flex-col items-center gap-2 py-4 text-center">
                <XCircleIcon className="size-8 text-red-500" />
                <p className="text-sm">{error}</p>
                <Button variant="outline" size="sm" onClick={onRegenerate}>
                  Try Again
                </Button>
              </div>
            )}
            {analytics && <Report analytics={analytics} />}
          </>
        )}
      </DialogContent>
    </Dialog>
  );
}
