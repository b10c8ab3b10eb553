import { useId, useMemo, type ComponentProps, type CSSProperties, type ReactNode } from "react";
import {
  ResponsiveContainer,
  Tooltip,
  type DefaultTooltipContentProps,
  type TooltipPayloadEntry,
} from "recharts";

import { cn } from "@/ui/cn";
import { ChartContext, chartStyleText, useChart, type ChartConfig } from "@/ui/chartConfig";

export type ChartContainerProps = ComponentProps<"div"> & {
  config: ChartConfig;
  children: ComponentProps<typeof ResponsiveContainer>["children"];
};

export function ChartContainer({ id, className, children, config, ...props }: ChartContainerProps) {
  const generatedId = useId();
  const chartId = `chart-${id ?? generatedId.replace(/:/g, "")}`;
  const context = useMemo(() => ({ config }), [config]);

  return (
    <ChartContext value={context}>
      <div
        data-slot="chart"
        data-chart={chartId}
        className={cn(
          "flex aspect-video justify-center text-xs [&_.recharts-cartesian-axis-tick_text]:fill-muted-foreground [&_.recharts-cartesian-grid_line[stroke='#ccc']]:stroke-border/50 [&_.recharts-curve.recharts-tooltip-cursor]:stroke-border [&_.recharts-dot[stroke='#fff']]:stroke-transparent [&_.recharts-layer]:outline-hidden [&_.recharts-polar-grid_[stroke='#ccc']]:stroke-border [&_.recharts-radial-bar-background-sector]:fill-muted [&_.recharts-rectangle.recharts-tooltip-cursor]:fill-muted [&_.recharts-reference-line_[stroke='#ccc']]:stroke-border [&_.recharts-sector]:outline-hidden [&_.recharts-sector[stroke='#fff']]:stroke-transparent [&_.recharts-surface]:outline-hidden",
          className,
        )}
        {...props}
      >
        <ChartStyle id={chartId} config={config} />
        <ResponsiveContainer>{children}</ResponsiveContainer>
      </div>
    </ChartContext>
  );
}

export function ChartStyle({ id, config }: { id: string; config: ChartConfig }) {
  const text = chartStyleText(id, config);
  return text === null ? null : <style>{text}</style>;
}

export const ChartTooltip = Tooltip;

type TooltipItem = TooltipPayloadEntry;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

function hasValue(item: TooltipItem): boolean {
  return item.value !== undefined && item.value !== null && item.value !== "";
}

// A series may name its config entry through a field of its own or of its data row (a pie slice's "browser"
// field, say); that name is tried before the key itself.
function configEntryOf(config: ChartConfig, item: TooltipItem, key: string) {
  const ownField: unknown = (item as unknown as Record<string, unknown>)[key];
  const rowField: unknown = isRecord(item.payload) ? item.payload[key] : undefined;
  const lookup = typeof ownField === "string" ? ownField : typeof rowField === "string" ? rowField : key;
  return config[lookup] ?? config[key];
}

export type ChartTooltipContentProps = {
  active?: boolean;
  payload?: ReadonlyArray<TooltipItem>;
  className?: string;
  indicator?: "dot" | "line" | "dashed";
  hideLabel?: boolean;
  hideIndicator?: boolean;
  label?: ReactNode;
  labelFormatter?: DefaultTooltipContentProps["labelFormatter"];
  labelClassName?: string;
  formatter?: DefaultTooltipContentProps["formatter"];
  color?: string;
  nameKey?: string;
  labelKey?: string;
};

export function ChartTooltipContent({
  active,
  payload,
  className,
  indicator = "dot",
  hideLabel = false,
  hideIndicator = false,
  label,
  labelFormatter,
  labelClassName,
  formatter,
  color,
  nameKey,
  labelKey,
}: ChartTooltipContentProps) {
  const { config } = useChart();

  if (!active || !payload?.length) return null;

  const labelLine = (() => {
    const [first] = payload;
    if (hideLabel || !first) return null;
    const key = String(labelKey || first.dataKey || first.name || "value");
    const value =
      !labelKey && typeof label === "string"
        ? (config[label]?.label ?? label)
        : configEntryOf(config, first, key)?.label;
    if (labelFormatter) {
      return <div className={cn("font-medium", labelClassName)}>{labelFormatter(value, payload)}</div>;
    }
    return value ? <div className={cn("font-medium", labelClassName)}>{value}</div> : null;
  })();

  const nestLabel = payload.length === 1 && indicator !== "dot";

  return (
    <div
      className={cn(
        "grid min-w-[8rem] items-start gap-1.5 rounded-xl border border-border/50 bg-background px-2.5 py-1.5 text-xs shadow-none",
        className,
      )}
    >
      {nestLabel ? null : labelLine}
      <div className="grid gap-1.5">
        {payload
          .filter((item) => item.type !== "none")
          .map((item, index) => {
            const key = String(nameKey || item.name || item.dataKey || "value");
            const entry = configEntryOf(config, item, key);
            const rowFill: unknown = isRecord(item.payload) ? item.payload.fill : undefined;
            const indicatorColor = color || (typeof rowFill === "string" ? rowFill : undefined) || item.color;

            return (
              <div
                key={`${String(item.dataKey ?? item.name)}-${index}`}
                className={cn(
                  "flex w-full flex-wrap items-stretch gap-2 [&>svg]:h-2.5 [&>svg]:w-2.5 [&>svg]:text-muted-foreground",
                  indicator === "dot" && "items-center",
                )}
              >
                {formatter && hasValue(item) && item.name !== undefined ? (
                  formatter(item.value, item.name, item, index, payload)
                ) : (
                  <>
                    {entry?.icon ? (
                      <entry.icon />
                    ) : (
                      !hideIndicator && (
                        <div
                          className={cn("shrink-0 rounded-[2px] border-(--color-border) bg-(--color-bg)", {
                            "h-2.5 w-2.5": indicator === "dot",
                            "w-1": indicator === "line",
                            "w-0 border-[1.5px] border-dashed bg-transparent": indicator === "dashed",
                            "my-0.5": nestLabel && indicator === "dashed",
                          })}
                          style={
                            {
                              "--color-bg": indicatorColor,
                              "--color-border": indicatorColor,
                            } as CSSProperties
                          }
                        />
                      )
                    )}
                    <div
                      className={cn(
                        "flex flex-1 justify-between leading-none",
                        nestLabel ? "items-end" : "items-center",
                      )}
                    >
                      <div className="grid gap-1.5">
                        {nestLabel ? labelLine : null}
                        <span className="text-muted-foreground">{entry?.label ?? item.name}</span>
                      </div>
                      {hasValue(item) && (
                        <span className="font-mono font-medium text-foreground tabular-nums">
                          {item.value?.toLocaleString()}
                        </span>
                      )}
                    </div>
                  </>
                )}
              </div>
            );
          })}
      </div>
    </div>
  );
}
