const UNITS: ReadonlyArray<readonly [size: number, suffix: string]> = [
  [1_000_000_000, "B"],
  [1_000_000, "M"],
  [1_000, "K"],
];

/** A count in a few characters: 1,250 as "1.3K", 12,000,000 as "12M"; below a thousand as it is. */
export function formatCompactNumber(value: number): string {
  for (const [size, suffix] of UNITS) {
    if (value >= size) return `${(value / size).toFixed(1).replace(/\.0$/, "")}${suffix}`;
  }
  return String(value);
}

/**
 * The day a usage row stands for. A bare calendar date ("2026-12-14") is that day here, not midnight UTC, which
 * would show as the day before west of Greenwich.
 */
export function usageDay(text: string): Date {
  const calendar = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!calendar) return new Date(text);
  const [, year, month, day] = calendar.map(Number) as [number, number, number, number];
  return new Date(year, month - 1, day);
}

/** "Alpha", "Alpha and Beta", "Alpha, Beta, and Gamma": the distinct providers in order of first appearance. */
export function providerNames(models: ReadonlyArray<{ provider: string }>): string {
  const names = [...new Set(models.map((model) => model.provider).filter((name) => name !== ""))].map(
    (name) => name.charAt(0).toUpperCase() + name.slice(1),
  );
  if (names.length <= 2) return names.join(" and ");
  return `${names.slice(0, -1).join(", ")}, and ${names.at(-1)}`;
}
