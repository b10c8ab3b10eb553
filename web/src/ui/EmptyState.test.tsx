import { render, screen } from "@testing-library/react";
import { InboxIcon } from "lucide-react";
import { describe, expect, it } from "vitest";

import { EmptyState } from "@/ui/EmptyState";

describe("EmptyState", () => {
  it("shows the icon in the icon variant, the title and the pulled-up description", () => {
    const { container } = render(
      <EmptyState icon={InboxIcon} title="No calls yet" description="Start a call" />,
    );
    const icon = container.querySelector("[data-slot=empty-icon]");
    expect(icon).toHaveAttribute("data-variant", "icon");
    expect(icon?.querySelector("svg")).not.toBeNull();
    expect(screen.getByText("No calls yet")).toHaveAttribute("data-slot", "empty-title");
    expect(screen.getByText("Start a call")).toHaveClass("-mt-2");
  });

  it("shows only a spinner while loading", () => {
    const { container } = render(<EmptyState icon={InboxIcon} title="No calls yet" isLoading />);
    expect(screen.queryByText("No calls yet")).toBeNull();
    expect(container.querySelector("[data-slot=empty]")).toBeNull();
    expect(container.querySelector(".py-12 > svg.animate-spin")).not.toBeNull();
  });
});
