import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";

import { ProviderSelect, type ProviderOption } from "@/ui/ProviderSelect";

const builtIn: ProviderOption[] = [
  { value: "openai", label: "OpenAI", isCustom: false },
  { value: "claude", label: "Claude", isCustom: false },
];
const custom: ProviderOption[] = [
  { value: "custom-b", label: "Beta Local", isCustom: true },
  { value: "custom-a", label: "Alpha Proxy", isCustom: true },
];

async function openList() {
  await userEvent.click(screen.getByRole("combobox"));
  return screen.getByRole("listbox");
}

describe("ProviderSelect", () => {
  it("puts custom providers first under their heading, each list in the given order", async () => {
    render(
      <ProviderSelect options={[builtIn[0]!, custom[0]!, builtIn[1]!, custom[1]!]} onChange={() => {}} />,
    );
    const list = await openList();
    expect(within(list).getByText("Custom AI Providers")).toBeInTheDocument();
    expect(
      within(list)
        .getAllByRole("option")
        .map((option) => option.textContent),
    ).toEqual(["Beta Local", "Alpha Proxy", "OpenAI", "Claude"]);
  });

  it("shows no custom heading without custom providers", async () => {
    render(<ProviderSelect options={builtIn} onChange={() => {}} />);
    const list = await openList();
    expect(within(list).queryByText("Custom AI Providers")).toBeNull();
  });

  it("calls onChange with the chosen value and shows the chosen label", async () => {
    const onChange = vi.fn();
    const { rerender } = render(
      <ProviderSelect options={builtIn} onChange={onChange} placeholder="Choose" />,
    );
    expect(screen.getByRole("combobox")).toHaveTextContent("Choose");
    await openList();
    await userEvent.click(screen.getByRole("option", { name: "Claude" }));
    expect(onChange).toHaveBeenCalledWith("claude");
    rerender(<ProviderSelect options={builtIn} onChange={onChange} selected="claude" />);
    expect(screen.getByRole("combobox")).toHaveTextContent("Claude");
  });

  it.each([
    ["loading", { isLoading: true, disabled: false }, "Loading... "],
    ["disabled", { isLoading: false, disabled: true }, "Choose"],
  ])("cannot be opened while %s", async (_, props, shown) => {
    const { container } = render(
      <ProviderSelect
        options={builtIn}
        onChange={() => {}}
        selected={null}
        placeholder="Choose"
        {...props}
      />,
    );
    const trigger = screen.getByRole("combobox");
    expect(trigger).toBeDisabled();
    expect(trigger.textContent).toBe(shown);
    expect(container.querySelector(".animate-spin") !== null).toBe(props.isLoading);
    await userEvent.click(trigger);
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});
