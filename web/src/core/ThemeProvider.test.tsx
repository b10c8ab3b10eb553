import { act, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { ThemeProvider } from "@/core/ThemeProvider";
import { useTheme } from "@/core/useTheme";

const root = document.documentElement;

/** The operating system's colour-scheme preference, switchable while a window is open. */
function fakeColorScheme(prefersDark: boolean) {
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  const query = {
    get matches() {
      return prefersDark;
    },
    addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
      listeners.add(listener),
    removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) =>
      listeners.delete(listener),
  };
  vi.spyOn(window, "matchMedia").mockReturnValue(query as unknown as MediaQueryList);
  return {
    listeners,
    switchTo(dark: boolean) {
      prefersDark = dark;
      act(() => listeners.forEach((listener) => listener({ matches: dark } as MediaQueryListEvent)));
    },
  };
}

/** What another window's write looks like here: the storage event, never raised in the writer itself. */
function otherWindowStores(key: string, newValue: string | null) {
  act(() => {
    window.dispatchEvent(new StorageEvent("storage", { key, newValue, storageArea: localStorage }));
  });
}

function appearance() {
  return {
    classes: [...root.classList],
    opacity: root.style.getPropertyValue("--opacity"),
    blur: root.style.getPropertyValue("--backdrop-blur"),
  };
}

function renderTheme(stored: { theme?: string; transparency?: string } = {}, opaquePanels = false) {
  if (stored.theme !== undefined) localStorage.setItem("theme", stored.theme);
  if (stored.transparency !== undefined) localStorage.setItem("transparency", stored.transparency);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <ThemeProvider opaquePanels={opaquePanels}>{children}</ThemeProvider>
  );
  return renderHook(() => useTheme(), { wrapper });
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  root.className = "";
  root.removeAttribute("style");
});

describe("ThemeProvider at start", () => {
  it("with nothing stored: dark, opacity 0.9, blurred", () => {
    const { result } = renderTheme();
    expect(appearance()).toEqual({ classes: ["dark"], opacity: "0.9", blur: "blur(12px)" });
    expect(result.current.theme).toBe("dark");
    expect(result.current.transparency).toBe(10);
  });

  it.each([
    ["light", false, ["light"]],
    ["dark", false, ["dark"]],
    ["", false, ["dark"]],
    ["system", false, ["light"]],
    ["system", true, ["dark"]],
    // Not one of the three: put on as a class of its own, so the light tokens apply.
    ["sepia", false, ["sepia"]],
    // Not a single class token: classList would throw and blank the window.
    ["dark mode", false, []],
    [" ", false, []],
  ])("stored theme %j (dark preferred: %s) gives the classes %j", (theme, prefersDark, classes) => {
    fakeColorScheme(prefersDark);
    renderTheme({ theme });
    expect(appearance().classes).toEqual(classes);
  });

  it.each([
    ["10", "0.9", "blur(12px)"],
    ["0", "1", "none"],
    ["100", "0", "blur(12px)"],
    ["35", "0.65", "blur(12px)"],
    ["", "0.9", "blur(12px)"],
    ["12.7", "0.88", "blur(12px)"],
    ["not a number", "0.9", "blur(12px)"],
    ["250", "0", "blur(12px)"],
    ["-40", "1", "none"],
  ])("stored transparency %j gives --opacity %s and --backdrop-blur %s", (transparency, opacity, blur) => {
    renderTheme({ transparency });
    expect(appearance()).toMatchObject({ opacity, blur });
  });
});

describe("ThemeProvider changes", () => {
  it("with opaque panels keeps them opaque and unblurred through every change, and still stores the value", () => {
    const { result } = renderTheme({ transparency: "35" }, true);
    expect(appearance()).toMatchObject({ opacity: "1", blur: "none" });
    expect(result.current.transparency).toBe(35);

    otherWindowStores("transparency", "60");
    expect(result.current.transparency).toBe(60);
    act(() => result.current.onSetTransparency(80));

    expect(appearance()).toMatchObject({ opacity: "1", blur: "none" });
    expect(localStorage.getItem("transparency")).toBe("80");
  });

  it("setTheme and onSetTransparency store the value and apply it", () => {
    const { result } = renderTheme();
    act(() => result.current.setTheme("light"));
    act(() => result.current.onSetTransparency(0));
    expect(localStorage.getItem("theme")).toBe("light");
    expect(localStorage.getItem("transparency")).toBe("0");
    expect(appearance()).toEqual({ classes: ["light"], opacity: "1", blur: "none" });
    expect(result.current).toMatchObject({ theme: "light", transparency: 0 });
  });

  it("follows the operating system while the theme is system, and stops when it changes", () => {
    const scheme = fakeColorScheme(false);
    const { result } = renderTheme({ theme: "system" });
    expect(appearance().classes).toEqual(["light"]);
    scheme.switchTo(true);
    expect(appearance().classes).toEqual(["dark"]);
    act(() => result.current.setTheme("light"));
    expect(scheme.listeners.size).toBe(0);
    scheme.switchTo(true);
    expect(appearance().classes).toEqual(["light"]);
  });

  it("follows theme and transparency written by another window, ignoring removals and other keys", () => {
    const { result } = renderTheme();
    otherWindowStores("theme", "light");
    otherWindowStores("transparency", "0");
    expect(appearance()).toEqual({ classes: ["light"], opacity: "1", blur: "none" });
    otherWindowStores("theme", null);
    otherWindowStores("transparency", null);
    otherWindowStores("customizable", "dark");
    expect(result.current).toMatchObject({ theme: "light", transparency: 0 });
    otherWindowStores("theme", "");
    otherWindowStores("transparency", "junk");
    expect(appearance()).toEqual({ classes: ["dark"], opacity: "0.9", blur: "blur(12px)" });
  });

  it("drops a class of an unknown theme when another theme is chosen", () => {
    const { result } = renderTheme({ theme: "sepia" });
    act(() => result.current.setTheme("dark"));
    expect(appearance().classes).toEqual(["dark"]);
  });

  it("honours another default theme and storage key", () => {
    localStorage.setItem("overlay-theme", "light");
    render(
      <ThemeProvider defaultTheme="light" storageKey="overlay-theme">
        {null}
      </ThemeProvider>,
    );
    expect(appearance().classes).toEqual(["light"]);
    otherWindowStores("theme", "dark");
    expect(appearance().classes).toEqual(["light"]);
  });
});

describe("useTheme", () => {
  it("fails clearly outside a ThemeProvider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useTheme())).toThrow("useTheme must be used inside a ThemeProvider");
  });
});
