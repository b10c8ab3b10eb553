import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import { CursorSettings } from "@/core/settings/CursorSettings";
import { StorageKeys } from "@/core/storageKeys";
import { answerAppStart } from "@test/appHost";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

vi.mock("posthog-js", () => ({ default: { init: vi.fn(), identify: vi.fn(), capture: vi.fn() } }));

const host = fakeHostPerTest("dashboard");

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

async function openCursorMenu() {
  answerAppStart(host());
  render(
    <AppProvider>
      <CursorSettings />
    </AppProvider>,
  );
  fireEvent.keyDown(screen.getByRole("combobox", { name: "Cursor type" }), { key: "Enter" });
  return screen.findAllByRole("option");
}

describe("CursorSettings", () => {
  it("offers Invisible only where the pointer can be hidden", async () => {
    const options = await openCursorMenu();
    expect(options.map((option) => option.textContent)).toEqual([
      "Invisible ()Not supported on Linux",
      "Default ()",
      "Auto ()",
    ]);
    expect(options[0]).toHaveAttribute("aria-disabled", "true");
  });

  it("stores the chosen type", async () => {
    const options = await openCursorMenu();
    fireEvent.click(options[1]!);
    await waitFor(() =>
      expect(
        (JSON.parse(localStorage.getItem(StorageKeys.CUSTOMIZABLE) ?? "{}") as { cursor?: unknown }).cursor,
      ).toEqual({
        type: "default",
      }),
    );
  });
});
