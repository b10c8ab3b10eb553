import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { Command, CommandEmpty, CommandInput, CommandList } from "@/ui/Command";
import { Dialog, DialogContent, DialogTitle } from "@/ui/Dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/ui/DropdownMenu";
import { Input } from "@/ui/Input";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";
import { Slider } from "@/ui/Slider";
import { Textarea } from "@/ui/Textarea";

const classesOf = (element: Element) => element.className.split(" ");

describe("text fields", () => {
  it.each([
    ["Input", () => render(<Input aria-label="field" />)],
    ["Textarea", () => render(<Textarea aria-label="field" />)],
  ])("%s turns off completion, correction, capitalisation and spell checking", (_, renderField) => {
    renderField();
    const field = screen.getByLabelText("field");
    expect(field).toHaveAttribute("autocomplete", "off");
    expect(field).toHaveAttribute("autocorrect", "off");
    expect(field).toHaveAttribute("autocapitalize", "off");
    expect(field).toHaveAttribute("spellcheck", "false");
  });

  it("lets the caller turn them back on", () => {
    render(<Input aria-label="field" spellCheck autoComplete="email" />);
    const field = screen.getByLabelText("field");
    expect(field).toHaveAttribute("spellcheck", "true");
    expect(field).toHaveAttribute("autocomplete", "email");
  });
});

describe("Textarea growing with its content", () => {
  afterEach(() => vi.unstubAllGlobals());

  function mockContentHeight(field: HTMLElement, height: () => number) {
    Object.defineProperty(field, "scrollHeight", { configurable: true, get: height });
  }

  it("sets its height from the content where field-sizing is missing, shrinking too", () => {
    vi.stubGlobal("CSS", { supports: () => false });
    let contentHeight = 40;
    const { rerender } = render(<Textarea aria-label="notes" value="one" onChange={() => {}} />);
    const field = screen.getByLabelText("notes");
    mockContentHeight(field, () => contentHeight);

    contentHeight = 120;
    fireEvent.input(field);
    expect(field.style.height).toBe("120px");

    contentHeight = 60;
    rerender(<Textarea aria-label="notes" value="two" onChange={() => {}} />);
    expect(field.style.height).toBe("60px");
  });

  it("leaves the height to the style sheet where field-sizing is supported", () => {
    vi.stubGlobal("CSS", {
      supports: (property: string, value: string) => property === "field-sizing" && value === "content",
    });
    render(<Textarea aria-label="notes" />);
    const field = screen.getByLabelText("notes");
    mockContentHeight(field, () => 120);
    fireEvent.input(field);
    expect(field.style.height).toBe("");
  });

  it("still hands the caller's ref the element", () => {
    let received: HTMLTextAreaElement | null = null;
    render(<Textarea aria-label="notes" ref={(element) => void (received = element)} />);
    expect(received).toBe(screen.getByLabelText("notes"));
  });
});

describe("Popover", () => {
  it("gives the open content the id popover-content and the trigger the open look after the caller's classes", () => {
    render(
      <Popover defaultOpen>
        <PopoverTrigger className="bg-red-500 data-[state=open]:bg-blue-500">Open</PopoverTrigger>
        <PopoverContent id="mine" align="start">
          Body
        </PopoverContent>
      </Popover>,
    );
    expect(screen.getByText("Body")).toHaveAttribute("id", "popover-content");
    expect(screen.getByText("Body")).toHaveAttribute("data-align", "start");
    const trigger = classesOf(screen.getByText("Open"));
    expect(trigger).toContain("data-[state=open]:bg-primary-foreground");
    expect(trigger).not.toContain("data-[state=open]:bg-blue-500");
    expect(trigger).toContain("bg-red-500");
  });

  it("keeps the same id for two popovers opened in turn", () => {
    const { rerender } = render(
      <>
        <Popover open>
          <PopoverTrigger>First</PopoverTrigger>
          <PopoverContent>One</PopoverContent>
        </Popover>
        <Popover open={false}>
          <PopoverTrigger>Second</PopoverTrigger>
          <PopoverContent>Two</PopoverContent>
        </Popover>
      </>,
    );
    expect(screen.getByText("One").id).toBe("popover-content");
    rerender(
      <>
        <Popover open={false}>
          <PopoverTrigger>First</PopoverTrigger>
          <PopoverContent>One</PopoverContent>
        </Popover>
        <Popover open>
          <PopoverTrigger>Second</PopoverTrigger>
          <PopoverContent>Two</PopoverContent>
        </Popover>
      </>,
    );
    expect(screen.getByText("Two").id).toBe("popover-content");
    expect(screen.getByText("Second")).toHaveAttribute("data-state", "open");
  });
});

describe("SelectTrigger", () => {
  it.each([
    [undefined, "default"],
    ["sm" as const, "sm"],
  ])("size %s is written as data-size %s", (size, expected) => {
    render(
      <Select>
        <SelectTrigger size={size} aria-label="pick">
          <SelectValue placeholder="Pick" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value="a">A</SelectItem>
        </SelectContent>
      </Select>,
    );
    const trigger = screen.getByLabelText("pick");
    expect(trigger).toHaveAttribute("data-size", expected);
    expect(classesOf(trigger)).toEqual(
      expect.arrayContaining(["data-[size=default]:h-11", "data-[size=sm]:h-8"]),
    );
  });
});

describe("Slider", () => {
  it.each([
    ["value [30]", { value: [30] }, ["30"]],
    ["defaultValue [10, 20, 90]", { defaultValue: [10, 20, 90] }, ["10", "20", "90"]],
    ["no value", {}, ["0", "100"]],
    ["no value on 5..50", { min: 5, max: 50 }, ["5", "50"]],
  ])("%s draws one thumb per value", (_, props, expected) => {
    render(<Slider {...props} />);
    const thumbs = screen.getAllByRole("slider");
    expect(thumbs.map((thumb) => thumb.getAttribute("aria-valuenow"))).toEqual(expected);
    thumbs.forEach((thumb) => expect(thumb).toHaveAttribute("data-slot", "slider-thumb"));
  });
});

describe("CommandEmpty", () => {
  it.each([
    [undefined, "py-6 text-center text-sm"],
    ["px-2 text-xs", "px-2 text-xs"],
  ])("with className %s shows %s", (className, expected) => {
    render(
      <Command>
        <CommandInput />
        <CommandList>
          <CommandEmpty className={className}>Nothing found</CommandEmpty>
        </CommandList>
      </Command>,
    );
    expect(screen.getByText("Nothing found").className).toBe(expected);
  });
});

describe("DropdownMenuItem", () => {
  it("writes its variant and inset as data attributes", () => {
    render(
      <DropdownMenu defaultOpen>
        <DropdownMenuTrigger>Menu</DropdownMenuTrigger>
        <DropdownMenuContent>
          <DropdownMenuItem>Plain</DropdownMenuItem>
          <DropdownMenuItem variant="destructive" inset>
            Delete
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>,
    );
    expect(screen.getByRole("menuitem", { name: "Plain" })).toHaveAttribute("data-variant", "default");
    expect(screen.getByRole("menuitem", { name: "Plain" })).not.toHaveAttribute("data-inset");
    const destructive = screen.getByRole("menuitem", { name: "Delete" });
    expect(destructive).toHaveAttribute("data-variant", "destructive");
    expect(destructive).toHaveAttribute("data-inset", "true");
  });
});

describe("DialogContent", () => {
  it.each([
    [undefined, 1],
    [false, 0],
  ])("showCloseButton %s renders %d close control", (showCloseButton, count) => {
    render(
      <Dialog defaultOpen>
        <DialogContent showCloseButton={showCloseButton} aria-describedby={undefined}>
          <DialogTitle>Title</DialogTitle>
        </DialogContent>
      </Dialog>,
    );
    expect(screen.queryAllByRole("button", { name: "Close" })).toHaveLength(count);
  });
});
