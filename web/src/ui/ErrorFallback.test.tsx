import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { ErrorFallback } from "@/ui/ErrorFallback";

const reload = vi.fn();
const realLocation = window.location;

afterEach(() => {
  Object.defineProperty(window, "location", { value: realLocation, configurable: true });
  reload.mockReset();
});

function stubReload() {
  Object.defineProperty(window, "location", { value: { ...realLocation, reload }, configurable: true });
}

describe("ErrorFallback", () => {
  it("shows the overlay's bar with its text, a reload button and the window's drag handle", () => {
    stubReload();
    const reset = vi.fn();
    render(<ErrorFallback form="compact" onReset={reset} />);
    expect(screen.getByRole("alert")).toHaveTextContent(
      "Oops! Something went wrong. Click reload to restart the app.",
    );
    expect(screen.getByRole("button", { name: "Drag window" })).toHaveAttribute("data-talvero-drag-region", "true");
    fireEvent.click(screen.getByRole("button", { name: "Reload" }));
    expect(reset).toHaveBeenCalledOnce();
    expect(reload).toHaveBeenCalledOnce();
  });

  it("shows the full page with its texts and a Reload button that reloads", () => {
    stubReload();
    render(<ErrorFallback form="full" />);
    expect(screen.getByText("Talvo")).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Oops!" })).toBeInTheDocument();
    expect(screen.getByText("Something unexpected happened")).toBeInTheDocument();
    expect(
      screen.getByText("Don't worry! Just click the reload button below to restart the app."),
    ).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Drag window" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Reload" }));
    expect(reload).toHaveBeenCalledOnce();
  });
});
