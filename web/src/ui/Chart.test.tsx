import type { ComponentProps } from "react";
import { render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { ChartContainer, ChartTooltipContent } from "@/ui/Chart";
import { ChartContext, chartStyleText, useChart, type ChartConfig } from "@/ui/chartConfig";

describe("chartStyleText", () => {
  it("writes a light block without prefix and a dark block under .dark, scoped to the chart", () => {
    const config: ChartConfig = {
      requests: { label: "Requests", theme: { light: "oklch(55% .25 290)", dark: "oklch(75% .25 290)" } },
      errors: { label: "Errors", color: "var(--destructive)" },
      total: { label: "Total" },
    };
    expect(chartStyleText("chart-usage", config)).toBe(
      "\n [data-chart=chart-usage] {\n" +
        "  --color-requests: oklch(55% .25 290);\n" +
        "  --color-errors: var(--destructive);\n" +
        "\n}\n" +
        "\n" +
        "\n.dark [data-chart=chart-usage] {\n" +
        "  --color-requests: oklch(75% .25 290);\n" +
        "  --color-errors: var(--destructive);\n" +
        "\n}\n",
    );
  });

  it("gives no style when no entry has a colour", () => {
    expect(chartStyleText("chart-x", { requests: { label: "Requests" } })).toBeNull();
  });
});

describe("ChartContainer", () => {
  // jsdom lays nothing out, so the chart library warns of a zero-sized box; the browser tests draw real charts.
  beforeEach(() => vi.spyOn(console, "warn").mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it("marks its chart and writes the style for its id", () => {
    const config: ChartConfig = { requests: { label: "Requests", color: "var(--chart-1)" } };
    const { container } = render(
      <ChartContainer id="usage" config={config}>
        <div />
      </ChartContainer>,
    );
    const chart = container.querySelector("[data-slot=chart]");
    expect(chart).toHaveAttribute("data-chart", "chart-usage");
    expect(chart?.querySelector("style")?.textContent).toContain(
      "[data-chart=chart-usage] {\n  --color-requests: var(--chart-1);",
    );
  });

  it("generates an id without colons and writes no style for a colourless config", () => {
    const { container } = render(
      <ChartContainer config={{ requests: { label: "Requests" } }}>
        <div />
      </ChartContainer>,
    );
    const id = container.querySelector("[data-slot=chart]")?.getAttribute("data-chart") ?? "";
    expect(id).toMatch(/^chart-[^:]+$/);
    expect(container.querySelector("style")).toBeNull();
  });
});

describe("useChart", () => {
  it("refuses to run outside a chart", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useChart())).toThrow("useChart must be used within a <ChartContainer />");
    vi.restoreAllMocks();
  });
});

type Item = NonNullable<ComponentProps<typeof ChartTooltipContent>["payload"]>[number];
const item = (fields: Partial<Item>): Item => ({ graphicalItemId: "g", ...fields });

const config: ChartConfig = {
  requests: { label: "Requests", color: "red" },
  errors: { label: "Errors", color: "blue" },
  chrome: { label: "Chrome browser" },
};

function renderTooltip(props: ComponentProps<typeof ChartTooltipContent>) {
  const view = render(
    <ChartContext value={{ config }}>
      <ChartTooltipContent {...props} />
    </ChartContext>,
  );
  return view.container;
}

describe("ChartTooltipContent", () => {
  const requests = item({ dataKey: "requests", name: "requests", value: 1234567, color: "red", payload: {} });

  it.each([
    ["inactive", { active: false, payload: [requests] }],
    ["without payload", { active: true, payload: [] }],
  ])("draws nothing when %s", (_, props) => {
    const chart = renderTooltip(props);
    expect(chart.querySelector(".grid")).toBeNull();
  });

  it("shows the label, the config name and the value with grouping", () => {
    const chart = renderTooltip({ active: true, payload: [requests], label: "Dec 14" });
    expect(chart).toHaveTextContent("Dec 14");
    expect(chart).toHaveTextContent("Requests");
    expect(chart).toHaveTextContent((1234567).toLocaleString());
  });

  it.each([
    ["a label text that names a config entry", { label: "errors" }, "Errors"],
    ["a labelKey, through the config", { label: "ignored", labelKey: "requests" }, "Requests"],
    ["no label, through the first item's key", {}, "Requests"],
    [
      "a labelFormatter",
      { label: "Dec 14", labelFormatter: (value: unknown) => `On ${String(value)}` },
      "On Dec 14",
    ],
  ])("takes its label line from %s", (_, props, expected) => {
    const chart = renderTooltip({ active: true, payload: [requests], ...props });
    expect(chart.querySelector(".font-medium")).toHaveTextContent(expected);
  });

  it("hides the label line with hideLabel", () => {
    const chart = renderTooltip({ active: true, payload: [requests], label: "Dec 14", hideLabel: true });
    expect(chart).not.toHaveTextContent("Dec 14");
  });

  it("skips items of type none and shows a zero value", () => {
    const chart = renderTooltip({
      active: true,
      payload: [
        item({ dataKey: "errors", name: "errors", value: 0 }),
        item({ dataKey: "requests", type: "none", value: 5 }),
      ],
    });
    expect(chart).toHaveTextContent("Errors0");
    expect(chart).not.toHaveTextContent("Requests");
  });

  it("finds the config entry through a text field of the data row", () => {
    const chart = renderTooltip({
      active: true,
      hideLabel: true,
      nameKey: "browser",
      payload: [item({ dataKey: "visitors", name: "visitors", value: 3, payload: { browser: "chrome" } })],
    });
    expect(chart).toHaveTextContent("Chrome browser3");
  });

  it("lets a formatter replace the row of an item with a value and a name", () => {
    const chart = renderTooltip({
      active: true,
      payload: [requests],
      formatter: (value, name) => `${String(name)} = ${String(value)}`,
    });
    expect(chart).toHaveTextContent("requests = 1234567");
    expect(chart).not.toHaveTextContent("Requests1");
  });

  it("moves the label into the row of a single item when the indicator is not a dot", () => {
    const chart = renderTooltip({ active: true, payload: [requests], label: "Dec 14", indicator: "line" });
    const row = chart.querySelector(".items-end");
    expect(row).toHaveTextContent("Dec 14");
  });

  it("colours the indicator with color, else the row's fill, else the item's colour", () => {
    const indicatorOf = (props: ComponentProps<typeof ChartTooltipContent>) =>
      renderTooltip(props).querySelector<HTMLElement>(".shrink-0")?.style.getPropertyValue("--color-bg");
    expect(indicatorOf({ active: true, payload: [requests], color: "green" })).toBe("green");
    expect(indicatorOf({ active: true, payload: [{ ...requests, payload: { fill: "purple" } }] })).toBe(
      "purple",
    );
    expect(indicatorOf({ active: true, payload: [requests] })).toBe("red");
  });
});
