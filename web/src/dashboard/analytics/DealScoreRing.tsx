import {
  dealScoreColor,
  RING_RADIUS,
  RING_STROKE,
  RING_TRACK,
  scoreArc,
} from "@/dashboard/analytics/dealScore";

const CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

/**
 * A 270-degree gauge of the deal score, open at the bottom, with the score in its centre. A report without a
 * score shows the empty track and no number: a red 0 would read as a verdict the model never gave.
 */
export function DealScoreRing({ score }: { score: number | undefined }) {
  const color = score === undefined ? undefined : dealScoreColor(score);
  const arc = (length: number) => `${length} ${CIRCUMFERENCE}`;
  return (
    <div className="relative size-32 shrink-0" data-testid="deal-score-ring">
      {/* Arcs start at three o'clock; turned so that they start at the lower left and run over the top. */}
      <svg viewBox="0 0 128 128" className="size-full rotate-[135deg]">
        <circle
          cx="64"
          cy="64"
          r={RING_RADIUS}
          fill="none"
          strokeWidth={RING_STROKE}
          strokeLinecap="round"
          className="stroke-muted"
          strokeDasharray={arc(RING_TRACK)}
        />
        <circle
          cx="64"
          cy="64"
          r={RING_RADIUS}
          fill="none"
          stroke={color ?? "none"}
          strokeWidth={RING_STROKE}
          strokeLinecap="round"
          strokeDasharray={arc(score === undefined ? 0 : scoreArc(score))}
          style={{ transition: "stroke-dasharray 1s ease" }}
        />
      </svg>
      <div className="absolute inset-0 flex flex-col items-center justify-center">
        <span className="text-3xl font-extrabold" style={{ color }}>
          {score}
        </span>
        <span className="text-[10px] tracking-widest text-muted-foreground uppercase">Deal Score</span>
      </div>
    </div>
  );
}
