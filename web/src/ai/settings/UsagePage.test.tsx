import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { Model } from "@/ai/settings/hostedCatalog";
import { UsagePage } from "@/ai/settings/UsagePage";
import { formatCompactNumber, providerNames, usageDay } from "@/ai/settings/usageFigures";
import { AppContext, type AppContextValue } from "@/core/appContext";
import { appContextValue } from "@test/appContextValue";
import { PAGE_TEST } from "@test/pageTest";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();

const model = (changes: Partial<Model>): Model => ({
  provider: "alpha",
  name: "Alpha One",
  id: "a1",
  model: "alpha-1",
  description: "Fast and small.",
  modality: "text->text",
  isAvailable: true,
  ...changes,
});

const MODELS = [
  model({}),
  model({ provider: "beta", name: "Beta Vision", id: "b1", modality: "text+image->text" }),
  model({ provider: "gamma", name: "Gamma Max", id: "g1", isAvailable: false }),
];

beforeEach(() => {
  // jsdom lays nothing out, so the chart library warns of a zero-sized box.
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  host()
    .answer("fetch_models", MODELS)
    .answer("secure_storage_get", { license_key: null, instance_id: null, selected_Talvero_model: null })
    .answer("secure_storage_save", null)
    .answer("get_activity", { success: true, data: [], total_tokens_used: 0 });
});
afterEach(() => vi.restoreAllMocks());

function renderPage(changes: Partial<AppContextValue> = {}) {
  return render(
    <AppContext value={appContextValue(changes)}>
      <UsagePage />
    </AppContext>,
  );
}

function figure(caption: string) {
  return screen.getByText(caption).nextElementSibling?.textContent;
}

describe("usage figures", PAGE_TEST, () => {
  it.each([
    [999, "999"],
    [1_000, "1K"],
    [1_250, "1.3K"],
    [1_500, "1.5K"],
    [2_000_000, "2M"],
    [12_000_000, "12M"],
    [3_400_000_000, "3.4B"],
    [0, "0"],
  ])("formatCompactNumber(%d) is %s", (value, text) => expect(formatCompactNumber(value)).toBe(text));

  it.each([
    [["alpha"], "Alpha"],
    [["alpha", "beta", "alpha"], "Alpha and Beta"],
    [["alpha", "beta", "gamma"], "Alpha, Beta, and Gamma"],
    [[], ""],
  ])("providerNames of %j is %j", (providers, text) =>
    expect(providerNames(providers.map((provider) => ({ provider })))).toBe(text),
  );

  it("reads a bare calendar date as that day in the local time zone", () => {
    const day = usageDay("2026-12-14");
    expect([day.getFullYear(), day.getMonth(), day.getDate(), day.getHours()]).toEqual([2026, 11, 14, 0]);
  });
});

describe("UsagePage usage card", PAGE_TEST, () => {
  it("sums the requests and shows the tokens, asking again on refresh", async () => {
    host().answer("get_activity", {
      success: true,
      data: [
        { date: "2026-12-13", requests: 400 },
        { date: "2026-12-14", requests: 850 },
      ],
      total_tokens_used: 12_000_000,
    });
    renderPage();
    await waitFor(() => expect(figure("Total Requests")).toBe("1.3K"));
    expect(figure("Total Tokens")).toBe("12M");
    await userEvent.click(screen.getByRole("button", { name: "Refresh usage" }));
    await waitFor(() => expect(host().callsOf("get_activity")).toHaveLength(2));
  });

  it.each([
    [
      "a reply whose success is false, though it carries data",
      () =>
        host().answer("get_activity", {
          success: false,
          data: [{ date: "2026-12-14", requests: 5 }],
          total_tokens_used: 9,
        }),
    ],
    ["a failed command", () => host().fail("get_activity", "Machine identifier unavailable")],
    [
      "a reply of the wrong shape",
      () => host().answer("get_activity", { success: true, data: "none", total_tokens_used: "9" }),
    ],
  ])("shows zeros and an empty chart for %s", async (_case, reply) => {
    reply();
    renderPage();
    await waitFor(() => expect(host().callsOf("get_activity")).toHaveLength(1));
    await waitFor(() => expect(screen.getByRole("button", { name: "Refresh usage" })).toBeEnabled());
    expect(figure("Total Requests")).toBe("0");
    expect(figure("Total Tokens")).toBe("0");
  });
});

describe("UsagePage hosted section", PAGE_TEST, () => {
  async function openPicker() {
    await userEvent.click(await screen.findByRole("combobox", { name: "Hosted model" }));
    return screen.findByPlaceholderText("Select model...");
  }

  it("names the count and the providers, and stores the chosen model exactly as listed", async () => {
    // Members in the service's own order, which the stored text keeps.
    const listed = {
      isAvailable: true,
      id: "z9",
      name: "Zed",
      provider: "zeta",
      model: "z",
      description: "",
      modality: "text",
    };
    host().answer("fetch_models", [...MODELS, listed]);
    renderPage();
    expect(await screen.findByText("Talvero supports 4 models")).toBeInTheDocument();
    expect(
      screen.getByText(
        "Access top models from providers like Alpha, Beta, Gamma, and Zeta. and select smaller models for faster responses.",
      ),
    ).toBeInTheDocument();
    expect(screen.getByRole("combobox", { name: "Hosted model" })).toHaveTextContent("Select pro models");

    await openPicker();
    await userEvent.click(screen.getByRole("option", { name: /^Zed/ }));
    await waitFor(() => expect(host().callsOf("secure_storage_save")).toHaveLength(1));
    expect(host().callsOf("secure_storage_save")[0]?.args).toEqual({
      items: [{ key: "selected_Talvero_model", value: JSON.stringify(listed) }],
    });
    expect(screen.getByRole("combobox", { name: "Hosted model" })).toHaveTextContent("Zed");
    expect(screen.getByText(/^⚠️ This model ONLY accepts text input/)).toBeInTheDocument();
  });

  it.each([
    ["one model", [model({})], "Talvero supports 1 model", /providers like Alpha\. and/],
    ["no models", [], "Talvero supports 0 models", /^Explore all the models Talvero supports\.$/],
  ])("titles %s", async (_case, models, title, description) => {
    host().answer("fetch_models", models);
    renderPage();
    expect(await screen.findByText(title)).toBeInTheDocument();
    expect(screen.getByText(description)).toBeInTheDocument();
  });

  it.each([
    ["on: a text-only model turns image support off", true, "Alpha One", [false]],
    ["on: an image model turns it on", true, "Beta Vision", [true]],
    ["off: image support stays as it is", false, "Alpha One", []],
  ])("hosted mode %s", async (_case, hosted, name, calls) => {
    const setSupportsImages = vi.fn<(supported: boolean) => void>();
    renderPage({ TalveroApiEnabled: hosted, setSupportsImages });
    await screen.findByText("Talvero supports 3 models");
    await openPicker();
    await userEvent.click(screen.getByRole("option", { name: new RegExp(`^${name}`) }));
    await waitFor(() => expect(host().callsOf("secure_storage_save")).toHaveLength(1));
    expect(setSupportsImages.mock.calls.map(([supported]) => supported)).toEqual(calls);
  });

  it("filters by the visible text, and an unavailable model cannot be chosen", async () => {
    renderPage();
    await screen.findByText("Talvero supports 3 models");
    const search = await openPicker();
    const gamma = screen.getByRole("option", { name: /^Gamma Max/ });
    expect(within(gamma).getByText("Not Available")).toBeInTheDocument();
    expect(gamma).toHaveAttribute("aria-disabled", "true");
    await userEvent.click(gamma);
    expect(host().callsOf("secure_storage_save")).toEqual([]);

    await userEvent.type(search, "vision");
    expect(screen.getAllByRole("option").map((option) => option.querySelector("span")?.textContent)).toEqual([
      "Beta Vision",
    ]);
    await userEvent.type(search, "-none");
    expect(screen.getByText("No models found. Please try again later.")).toBeInTheDocument();
  });

  it("shows a failed save and keeps the choice on screen", async () => {
    host().fail("secure_storage_save", "Failed to write storage file: denied");
    renderPage();
    await screen.findByText("Talvero supports 3 models");
    await openPicker();
    await userEvent.click(screen.getByRole("option", { name: /^Beta Vision/ }));
    expect(await screen.findByText("Failed to save model selection.")).toBeInTheDocument();
    expect(screen.getByRole("combobox", { name: "Hosted model" })).toHaveTextContent("Beta Vision");
    expect(
      screen.getByText("This model accepts both text and images as input and generates text responses."),
    ).toBeInTheDocument();
  });

  it.each([
    ["a stored model is shown as chosen", JSON.stringify(MODELS[1]), "Beta Vision", true],
    ["stored text that is not JSON selects nothing", "{oops", "Select pro models", false],
    // JSON of another shape is no choice: the page must neither fail nor claim one.
    ["a model without modality selects nothing", "{}", "Select pro models", false],
    [
      "a model whose modality is no text selects nothing",
      '{"name":"X","modality":5}',
      "Select pro models",
      false,
    ],
    [
      "a model whose name is no text selects nothing",
      '{"name":{},"modality":"text"}',
      "Select pro models",
      false,
    ],
    ["a list selects nothing", "[]", "Select pro models", false],
    ["a bare text selects nothing", '"Beta Vision"', "Select pro models", false],
  ])("%s", async (_case, stored, shown, noticed) => {
    host().answer("secure_storage_get", {
      license_key: null,
      instance_id: null,
      selected_Talvero_model: stored,
    });
    renderPage();
    await screen.findByText("Talvero supports 3 models");
    await waitFor(() => expect(host().callsOf("secure_storage_get")).toHaveLength(1));
    await waitFor(() =>
      expect(screen.getByRole("combobox", { name: "Hosted model" })).toHaveTextContent(shown),
    );
    expect(screen.queryByText(/This model/) !== null).toBe(noticed);
  });

  it("keeps the list as it was when the models cannot be fetched", async () => {
    host().fail("fetch_models", "Failed to make models request: refused");
    renderPage();
    expect(await screen.findByText("Talvero supports 0 models")).toBeInTheDocument();
    expect(console.error).toHaveBeenCalledWith(
      "Failed to fetch models:",
      "Failed to make models request: refused",
    );
  });

  it("flips hosted mode through the application context", async () => {
    const setTalveroApiEnabled = vi.fn<(enabled: boolean) => Promise<void>>(() => Promise.resolve());
    renderPage({ setTalveroApiEnabled });
    expect(screen.getByText("Enable Talvero API")).toBeInTheDocument();
    expect(screen.getByText("Using all your own AI Providers for audio, and chat.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("switch", { name: "Enable Talvero API" }));
    expect(setTalveroApiEnabled).toHaveBeenCalledWith(true);
  });
});
