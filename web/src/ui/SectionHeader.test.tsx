import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it } from "vitest";

import { SectionHeader, type SectionHeaderProps } from "@/ui/SectionHeader";

const containerOf = (props: SectionHeaderProps) =>
  render(<SectionHeader {...props} />).container.firstElementChild!;
const classesOf = (element: Element) => element.className.split(" ");

describe("SectionHeader", () => {
  it.each([
    [{ isMainTitle: true }, true],
    [{ isMainTitle: true, showBorder: true }, true],
    [{ isMainTitle: true, rightSlot: <button>Add</button> }, false],
    [{ isMainTitle: true, rightSlot: <button>Add</button>, showBorder: true }, true],
    [{ isMainTitle: false, showBorder: true }, false],
    [{}, false],
  ])("%j has the bottom border: %s", (props, bordered) => {
    const classes = classesOf(containerOf({ title: "Shortcuts", ...props }));
    expect(classes.includes("border-b") && classes.includes("pb-2")).toBe(bordered);
  });

  it("lays out as a row with a right slot and as a column without, the caller's classes last", () => {
    expect(classesOf(containerOf({ title: "T", rightSlot: <span />, className: "items-start" }))).toEqual([
      "flex",
      "flex-row",
      "justify-between",
      "items-start",
    ]);
    expect(classesOf(containerOf({ title: "T" }))).toEqual(["flex", "flex-col"]);
  });

  it.each([
    [true, ["text-md", "lg:text-lg"], ["text-xs", "lg:text-sm"]],
    [false, ["text-xs", "lg:text-sm"], ["text-[10px]", "lg:text-xs"]],
  ])("main title %s sizes title and description", (isMainTitle, titleSizes, descriptionSizes) => {
    render(
      <SectionHeader
        title="Title"
        description="Description"
        isMainTitle={isMainTitle}
        titleClassName="mt-1"
      />,
    );
    const title = classesOf(screen.getByText("Title"));
    expect(title).toEqual(expect.arrayContaining(["font-semibold", "line-clamp-1", "mt-1", ...titleSizes]));
    expect(title).not.toContain("text-sm");
    // The text size after it displaces leading-relaxed, as it displaces the label's leading-none.
    expect(classesOf(screen.getByText("Description"))).toEqual(
      expect.arrayContaining(["select-none", "text-muted-foreground", ...descriptionSizes]),
    );
  });

  it("goes one step back in the history with the back button", async () => {
    const router = createMemoryRouter(
      [
        { path: "/list", element: <p>List page</p> },
        { path: "/detail", element: <SectionHeader title="Detail" allowBackButton /> },
      ],
      { initialEntries: ["/list", "/detail"], initialIndex: 1 },
    );
    render(<RouterProvider router={router} />);
    await userEvent.click(screen.getByRole("button"));
    expect(await screen.findByText("List page")).toBeInTheDocument();
  });
});
