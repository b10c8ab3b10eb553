import { Building2, type LucideIcon, Swords, TriangleAlert, Zap } from "lucide-react";

/** How one kind of signal is drawn: its label, its icon and the variants of its colour family. */
export interface SignalScheme {
  label: string;
  Icon: LucideIcon;
  header: string;
  card: string;
  border: string;
  bar: string;
  badge: string;
  dot: string;
  pill: string;
}

export type SignalKind = "objection" | "buySignal" | "competitor" | "battleCard";

// Whole class names, so that Tailwind finds every one of them in this file.
export const SIGNAL_SCHEMES: Record<SignalKind, SignalScheme> = {
  objection: {
    label: "OBJECTION",
    Icon: TriangleAlert,
    header: "bg-red-600",
    card: "bg-red-50 dark:bg-red-950/40",
    border: "border-red-300 dark:border-red-800",
    bar: "border-l-4 border-l-red-500",
    badge: "bg-white/90 text-red-700",
    dot: "bg-red-500",
    pill: "border-red-300 bg-red-100 text-red-700 dark:border-red-800 dark:bg-red-950 dark:text-red-300",
  },
  buySignal: {
    label: "BUY SIGNAL",
    Icon: Zap,
    header: "bg-emerald-600",
    card: "bg-emerald-50 dark:bg-emerald-950/40",
    border: "border-emerald-300 dark:border-emerald-800",
    bar: "border-l-4 border-l-emerald-500",
    badge: "bg-white/90 text-emerald-700",
    dot: "bg-emerald-500",
    pill: "border-emerald-300 bg-emerald-100 text-emerald-700 dark:border-emerald-800 dark:bg-emerald-950 dark:text-emerald-300",
  },
  competitor: {
    label: "COMPETITOR",
    Icon: Building2,
    header: "bg-amber-600",
    card: "bg-amber-50 dark:bg-amber-950/40",
    border: "border-amber-300 dark:border-amber-800",
    bar: "border-l-4 border-l-amber-500",
    badge: "bg-white/90 text-amber-700",
    dot: "bg-amber-500",
    pill: "border-amber-300 bg-amber-100 text-amber-700 dark:border-amber-800 dark:bg-amber-950 dark:text-amber-300",
  },
  battleCard: {
    label: "BATTLE CARD",
    Icon: Swords,
    header: "bg-purple-600",
    card: "bg-purple-50 dark:bg-purple-950/40",
    border: "border-purple-300 dark:border-purple-800",
    bar: "border-l-4 border-l-purple-500",
    badge: "bg-white/90 text-purple-700",
    dot: "bg-purple-500",
    pill: "border-purple-300 bg-purple-100 text-purple-700 dark:border-purple-800 dark:bg-purple-950 dark:text-purple-300",
  },
};
