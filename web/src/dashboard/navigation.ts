import {
  BotIcon,
  BriefcaseIcon,
  KeyRoundIcon,
  type LucideIcon,
  PhoneCallIcon,
  SettingsIcon,
} from "lucide-react";

export interface NavigationItem {
  label: string;
  route: string;
  icon: LucideIcon;
}

/** The sidebar's main navigation, in the order it lists them. */
export const navigationItems: readonly NavigationItem[] = [
  { label: "Call session", route: "/chats", icon: PhoneCallIcon },
  { label: "Sales Companion", route: "/ai-employee", icon: BotIcon },
  { label: "Business Setup", route: "/business-settings", icon: BriefcaseIcon },
  { label: "App settings", route: "/settings", icon: SettingsIcon },
  { label: "API Key", route: "/dev-space", icon: KeyRoundIcon },
];

/**
 * Whether an item is highlighted on this path: whenever the path contains its route anywhere, so a transcript
 * under "/chats/view/…" keeps "Call session" lit while one under "/calls/view/…" lights nothing.
 */
export function isNavigationItemActive(pathname: string, route: string): boolean {
  return pathname.includes(route);
}
