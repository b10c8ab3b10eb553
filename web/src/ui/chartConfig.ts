import { createContext, useContext, type ComponentType, type ReactNode } from "react";

export const CHART_THEMES = { light: "", dark: ".dark" } as const;
export type ChartTheme = keyof typeof CHART_THEMES;

export type ChartConfigEntry = { label?: ReactNode; icon?: ComponentType } & (
  { color?: string; theme?: never } | { color?: never; theme: Record<ChartTheme, string> }
);

/** Series key to how the series is named and coloured. */
export type ChartConfig = Record<string, ChartConfigEntry>;

export const ChartContext = createContext<{ config: ChartConfig } | null>(null);

export function useChart(): { config: ChartConfig } {
  const context = useContext(ChartContext);
  if (!context) throw new Error("useChart must be used within a <ChartContainer />");
  return context;
}

/**
 * The style sheet text that gives every series its `--color-<key>` for both themes, scoped to one chart; null
 * when no entry has a colour. Every entry gets a line in each block, an empty one where it has no colour for
 * that theme.
 */
export function chartStyleText(chartId: string, config: ChartConfig): string | null {
  const entries = Object.entries(config);
  if (!entries.some(([, entry]) => entry.color || entry.theme)) return null;
  return Object.entries(CHART_THEMES)
    .map(([theme, prefix]) => {
      const lines = entries.map(([key, entry]) => {
        const color = entry.theme?.[theme as ChartTheme] || entry.color;
        return color ? `  --color-${key}: ${color};` : "";
      });
      return `\n${prefix} [data-chart=${chartId}] {\n${lines.join("\n")}\n}\n`;
    })
    .join("\n");
}
