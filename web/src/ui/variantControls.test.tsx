import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { Badge } from "@/ui/Badge";
import { Button } from "@/ui/Button";

const classesOf = (element: HTMLElement) => element.className.split(" ");

describe("Button", () => {
  it.each([
    [{}, ["bg-primary", "text-primary-foreground", "h-9", "px-4", "py-2", "has-[>svg]:px-3"]],
    [{ variant: "destructive" as const }, ["bg-destructive", "text-white", "dark:bg-destructive/60", "h-9"]],
    [{ variant: "outline" as const }, ["border", "bg-background", "dark:border-input"]],
    [{ variant: "secondary" as const }, ["bg-secondary", "hover:bg-secondary/80"]],
    [{ variant: "ghost" as const }, ["hover:bg-accent", "dark:hover:bg-accent/50"]],
    [{ variant: "link" as const }, ["text-primary", "underline-offset-4", "hover:underline"]],
    [{ size: "sm" as const }, ["h-8", "gap-1.5", "px-3", "has-[>svg]:px-2.5"]],
    [{ size: "lg" as const }, ["h-10", "px-6", "has-[>svg]:px-4"]],
    [{ size: "icon" as const }, ["size-9"]],
  ])("%o carries its variant and size classes on the shared base", (props, expected) => {
    render(<Button {...props}>Go</Button>);
    const button = screen.getByRole("button", { name: "Go" });
    expect(button).toHaveAttribute("data-slot", "button");
    expect(classesOf(button)).toEqual(
      expect.arrayContaining(["inline-flex", "rounded-xl", "cursor-pointer", ...expected]),
    );
  });

  it("lets a caller's classes override the kit's in the same group", () => {
    render(
      <Button variant="ghost" className="h-11 bg-red-500">
        Go
      </Button>,
    );
    const classes = classesOf(screen.getByRole("button"));
    expect(classes).toContain("h-11");
    expect(classes).not.toContain("h-9");
    expect(classes).toContain("bg-red-500");
  });

  it("hands its slot and classes to its child with asChild", () => {
    render(
      <Button asChild variant="link">
        <a href="#next">Next</a>
      </Button>,
    );
    const link = screen.getByRole("link", { name: "Next" });
    expect(link).toHaveAttribute("data-slot", "button");
    expect(classesOf(link)).toContain("hover:underline");
  });
});

describe("Badge", () => {
  it.each([
    [undefined, ["bg-primary", "border-transparent"]],
    ["secondary" as const, ["bg-secondary", "text-secondary-foreground"]],
    ["destructive" as const, ["bg-destructive", "text-white"]],
    ["outline" as const, ["text-foreground", "[a&]:hover:bg-accent"]],
  ])("variant %s", (variant, expected) => {
    render(
      <Badge variant={variant} className="px-3">
        New
      </Badge>,
    );
    const badge = screen.getByText("New");
    expect(badge.tagName).toBe("SPAN");
    expect(badge).toHaveAttribute("data-slot", "badge");
    expect(classesOf(badge)).toEqual(expect.arrayContaining(["rounded-full", "px-3", ...expected]));
    expect(classesOf(badge)).not.toContain("px-2");
  });
});
