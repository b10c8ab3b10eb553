/** The ring's geometry in its 128 × 128 view. */
export const RING_RADIUS = 54;
export const RING_STROKE = 10;
const CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
/** Three quarters of the circle; the open quarter is at the bottom. */
export const RING_TRACK = 0.75 * CIRCUMFERENCE;

/** The length of the value arc; scores are not clamped. */
export function scoreArc(score: number): number {
  return (score / 100) * RING_TRACK;
}

/** Green from 70, amber from 40, red below. */
export function dealScoreColor(score: number): string {
  if (score >= 70) return "#10b981";
  if (score >= 40) return "#f59e0b";
  return "#ef4444";
}

export interface TalkShares {
  /** Whole percents, adding up to 100. */
  seller: number;
  prospect: number;
  /** The seller took more than 60 % of the talk. */
  sellerTalkedTooMuch: boolean;
}

/** The ratios may come in any scale (0.7 or 70); a share the model left out counts as nothing. */
export function talkShares(sellerRatio: unknown, prospectRatio: unknown): TalkShares {
  const seller = typeof sellerRatio === "number" && Number.isFinite(sellerRatio) ? sellerRatio : 0;
  const prospect = typeof prospectRatio === "number" && Number.isFinite(prospectRatio) ? prospectRatio : 0;
  const total = seller + prospect || 1;
  const sellerShare = Math.round((seller / total) * 100);
  return { seller: sellerShare, prospect: 100 - sellerShare, sellerTalkedTooMuch: sellerShare > 60 };
}
