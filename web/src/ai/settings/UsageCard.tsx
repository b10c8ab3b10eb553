import { RefreshCwIcon } from "lucide-react";
import { CartesianGrid, Line, LineChart, XAxis } from "recharts";

import { formatCompactNumber, usageDay } from "@/ai/settings/usageFigures";
import { Button } from "@/ui/Button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { ChartContainer, ChartTooltip, ChartTooltipContent } from "@/ui/Chart";
import type { ChartConfig } from "@/ui/chartConfig";
import { cn } from "@/ui/cn";

export interface UsageDay {
  date: string;
  requests: number;
}

export interface UsageCardProps {
  loading: boolean;
  onRefresh: () => void;
  data: UsageDay[];
  totalTokens: number;
}

const CHART_CONFIG: ChartConfig = { requests: { label: "Requests", color: "var(--chart-1)" } };

const shortDay = (text: string) =>
  usageDay(text).toLocaleDateString("en-US", { month: "short", day: "numeric" });
const fullDay = (text: string) =>
  usageDay(text).toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });

function Figure({ caption, value }: { caption: string; value: number }) {
  return (
    <div className="flex flex-col gap-1">
      <p className="text-xs text-muted-foreground">{caption}</p>
      <p className="text-3xl font-semibold tabular-nums">{formatCompactNumber(value)}</p>
    </div>
  );
}

/** This month's requests per day and the totals. */
export function UsageCard({ loading, onRefresh, data, totalTokens }: UsageCardProps) {
  const totalRequests = data.reduce(
    (sum, day) => sum + (Number.isFinite(day.requests) ? day.requests : 0),
    0,
  );
  return (
    <Card id="usage" className="gap-4">
      <CardHeader className="flex flex-row items-start justify-between">
        <div className="flex flex-col gap-1">
          <CardTitle>Talvero Usage</CardTitle>
          <CardDescription>Your current monthly usage of Talvero&apos;s API</CardDescription>
        </div>
        <Button
          variant="outline"
          size="icon"
          aria-label="Refresh usage"
          disabled={loading}
          onClick={onRefresh}
        >
          <RefreshCwIcon className={cn(loading && "animate-spin")} />
        </Button>
      </CardHeader>
      <CardContent className="flex flex-col gap-6">
        <div className="grid grid-cols-2 gap-4">
          <Figure caption="Total Requests" value={totalRequests} />
          <Figure caption="Total Tokens" value={totalTokens} />
        </div>
        <ChartContainer id="usage" config={CHART_CONFIG} className="aspect-auto h-[250px] w-full">
          <LineChart data={data} margin={{ left: 12, right: 12 }}>
            <CartesianGrid vertical={false} />
            <XAxis
              dataKey="date"
              tickLine={false}
              axisLine={false}
              tickMargin={8}
              minTickGap={32}
              tickFormatter={(value: string) => shortDay(value)}
            />
            <ChartTooltip
              content={
                <ChartTooltipContent
                  nameKey="requests"
                  labelFormatter={(_label, payload) => {
                    const row = payload[0]?.payload as Partial<UsageDay> | undefined;
                    return typeof row?.date === "string" ? fullDay(row.date) : "";
                  }}
                />
              }
            />
            <Line
              dataKey="requests"
              type="monotone"
              stroke="var(--color-requests)"
              strokeWidth={2}
              dot={false}
            />
          </LineChart>
        </ChartContainer>
      </CardContent>
    </Card>
  );
}
