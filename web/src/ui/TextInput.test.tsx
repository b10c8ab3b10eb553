import { useState } from "react";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import { TextInput } from "@/ui/TextInput";

describe("TextInput", () => {
  it("hands onChange the new text", async () => {
    const onChange = vi.fn();
    function Controlled() {
      const [value, setValue] = useState("");
      return (
        <TextInput
          label="Name"
          value={value}
          onChange={(text) => {
            onChange(text);
            setValue(text);
          }}
        />
      );
    }
    render(<Controlled />);
    await userEvent.type(screen.getByLabelText("Name"), "ab");
    expect(onChange).toHaveBeenLastCalledWith("ab");
  });

  it.each([
    ["an error", "Name is required", true],
    ["an empty error", "", false],
    ["no error", undefined, false],
  ])("with %s", (_, error, shown) => {
    render(<TextInput label="Name" value="" onChange={() => {}} error={error} notes="Shown on the card" />);
    const input = screen.getByLabelText("Name");
    expect(input.className.split(" ").includes("border-destructive")).toBe(shown);
    expect(screen.queryByText("Name is required") !== null).toBe(shown);
    expect(screen.getByText("Shown on the card")).toHaveClass("text-muted-foreground");
  });

  it("shows no label element without a label and keeps the kit's input slot", () => {
    const { container } = render(<TextInput value="" onChange={() => {}} placeholder="Type here" />);
    expect(container.querySelector("[data-slot=label]")).toBeNull();
    const input = screen.getByPlaceholderText("Type here");
    expect(input).toHaveAttribute("data-slot", "input");
    expect(input.className.split(" ")).toEqual(
      expect.arrayContaining(["h-11", "border-1", "border-input/50"]),
    );
    expect(input.className.split(" ")).not.toContain("h-9");
  });
});
