import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it } from "vitest";

import { PAGE_TEST } from "@test/pageTest";
import { ResponseSettingsPage } from "@/ai/settings/ResponseSettingsPage";

const stored = () => JSON.parse(localStorage.getItem("response_settings") ?? "null") as unknown;

beforeEach(() => localStorage.clear());

describe("ResponseSettingsPage", PAGE_TEST, () => {
  it("starts from the defaults and stores each change at once, keeping the other settings", async () => {
    render(<ResponseSettingsPage />);
    expect(screen.getByRole("radio", { name: /^Auto/ })).toHaveAttribute("aria-checked", "true");
    expect(screen.getByRole("combobox")).toHaveTextContent("🇺🇸 English");
    expect(screen.getByText("Auto-Scroll Enabled")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("radio", { name: /^Short/ }));
    expect(stored()).toEqual({ responseLength: "short", language: "english", autoScroll: true });
    expect(screen.getByRole("radio", { name: /^Short/ })).toHaveAttribute("aria-checked", "true");

    await userEvent.click(screen.getByRole("combobox"));
    await userEvent.click(await screen.findByRole("option", { name: "🇩🇪 German" }));
    expect(stored()).toEqual({ responseLength: "short", language: "german", autoScroll: true });

    await userEvent.click(screen.getByRole("switch", { name: "Toggle to disable auto-scroll" }));
    expect(stored()).toEqual({ responseLength: "short", language: "german", autoScroll: false });
    expect(screen.getByText("Auto-Scroll Disabled")).toBeInTheDocument();
    expect(screen.getByRole("switch", { name: "Toggle to enable auto-scroll" })).toHaveAttribute(
      "title",
      "Toggle to enable auto-scroll",
    );
  });

  it("shows what is stored when it opens", () => {
    localStorage.setItem(
      "response_settings",
      JSON.stringify({ responseLength: "medium", language: "french", autoScroll: false }),
    );
    render(<ResponseSettingsPage />);
    expect(screen.getByRole("radio", { name: /^Medium/ })).toHaveAttribute("aria-checked", "true");
    expect(screen.getByRole("combobox")).toHaveTextContent("🇫🇷 French");
    expect(screen.getByRole("switch")).not.toBeChecked();
  });
});
