import type { ReactElement } from "react";
import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { Command, CommandEmpty, CommandGroup, CommandInput, CommandItem, CommandList } from "@/ui/Command";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  DialogTrigger,
} from "@/ui/Dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/ui/DropdownMenu";
import { Empty, EmptyDescription, EmptyHeader, EmptyIcon, EmptyTitle } from "@/ui/Empty";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";
import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/Select";
import { Slider } from "@/ui/Slider";
import { Switch } from "@/ui/Switch";
import { Textarea } from "@/ui/Textarea";

function slotsIn(ui: ReactElement): string[] {
  render(ui);
  return Array.from(
    document.querySelectorAll("[data-slot]"),
    (element) => element.getAttribute("data-slot") ?? "",
  );
}

// Each family rendered open, so that the parts living in portals are in the document too.
const families: [string, ReactElement, string[]][] = [
  [
    "card",
    <Card>
      <CardHeader>
        <CardTitle>T</CardTitle>
        <CardDescription>D</CardDescription>
      </CardHeader>
      <CardContent>C</CardContent>
    </Card>,
    ["card", "card-header", "card-title", "card-description", "card-content"],
  ],
  [
    "dialog",
    <Dialog defaultOpen>
      <DialogTrigger>Open</DialogTrigger>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>T</DialogTitle>
          <DialogDescription>D</DialogDescription>
        </DialogHeader>
        <DialogFooter>F</DialogFooter>
      </DialogContent>
    </Dialog>,
    [
      "dialog-trigger",
      "dialog-overlay",
      "dialog-content",
      "dialog-header",
      "dialog-title",
      "dialog-description",
      "dialog-footer",
      "dialog-close",
    ],
  ],
  [
    "text fields",
    <>
      <Label>L</Label>
      <Input />
      <Textarea />
    </>,
    ["label", "input", "textarea"],
  ],
  ["switch", <Switch />, ["switch", "switch-thumb"]],
  ["slider", <Slider defaultValue={[5]} />, ["slider", "slider-track", "slider-range", "slider-thumb"]],
  [
    "popover",
    <Popover defaultOpen>
      <PopoverTrigger>Open</PopoverTrigger>
      <PopoverContent>P</PopoverContent>
    </Popover>,
    ["popover-trigger", "popover-content"],
  ],
  ["scroll area", <ScrollArea>S</ScrollArea>, ["scroll-area", "scroll-area-viewport"]],
  [
    "select",
    <Select defaultOpen defaultValue="a">
      <SelectTrigger>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectGroup>
          <SelectLabel>G</SelectLabel>
          <SelectItem value="a">A</SelectItem>
        </SelectGroup>
      </SelectContent>
    </Select>,
    ["select-trigger", "select-value", "select-content", "select-group", "select-label", "select-item"],
  ],
  [
    "command",
    <Command>
      <CommandInput />
      <CommandList>
        <CommandEmpty>None</CommandEmpty>
        <CommandGroup heading="G">
          <CommandItem>A</CommandItem>
        </CommandGroup>
      </CommandList>
    </Command>,
    ["command", "command-input-wrapper", "command-input", "command-list", "command-group", "command-item"],
  ],
  [
    "drop-down menu",
    <DropdownMenu defaultOpen>
      <DropdownMenuTrigger>Open</DropdownMenuTrigger>
      <DropdownMenuContent>
        <DropdownMenuItem>A</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>,
    ["dropdown-menu-trigger", "dropdown-menu-content", "dropdown-menu-item"],
  ],
  [
    "empty state",
    <Empty>
      <EmptyHeader>
        <EmptyIcon />
        <EmptyTitle>T</EmptyTitle>
        <EmptyDescription>D</EmptyDescription>
      </EmptyHeader>
    </Empty>,
    ["empty", "empty-header", "empty-icon", "empty-title", "empty-description"],
  ],
];

describe("data-slot names", () => {
  it.each(families)("the %s family marks every element it renders", (_, ui, expected) => {
    expect(slotsIn(ui)).toEqual(expect.arrayContaining(expected));
  });
});
