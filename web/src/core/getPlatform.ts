export type Platform = "macos" | "windows" | "linux";

interface NavigatorWithClientHints extends Navigator {
  userAgentData?: { platform?: string };
}

/** The operating system as the web view reports it; anything not recognisably macOS or Windows is Linux. */
export function getPlatform(): Platform {
  const hints = (navigator as NavigatorWithClientHints).userAgentData?.platform;
  const platform = (hints || navigator.platform).toLowerCase();
  if (platform.includes("mac")) return "macos";
  if (platform.includes("win")) return "windows";
  return "linux";
}

export function isMacOS(): boolean {
  return getPlatform() === "macos";
}
