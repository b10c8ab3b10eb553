import { render, waitFor } from "@testing-library/react";
import { expect } from "vitest";

import { AppProvider } from "@/core/AppProvider";
import type { AppContextValue } from "@/core/appContext";
import { useApp } from "@/core/useApp";
import type { FakeHost } from "@test/fakeHost";

/**
 * Renders the app's provider with a probe that reads its context, and waits until the start sequence has
 * asked the host for the app version.
 */
export async function renderAppProvider(host: FakeHost) {
  const current: { app: AppContextValue | null } = { app: null };
  function Probe() {
    current.app = useApp();
    return null;
  }
  const view = render(
    <AppProvider>
      <Probe />
    </AppProvider>,
  );
  await waitFor(() => expect(host.callsOf("get_app_version").length).toBeGreaterThan(0));
  return {
    get app(): AppContextValue {
      if (!current.app) throw new Error("not rendered");
      return current.app;
    },
    view,
  };
}
