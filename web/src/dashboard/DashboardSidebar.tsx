import { BugIcon, CoffeeIcon, GlobeIcon, type LucideIcon, PowerIcon } from "lucide-react";
import type { ComponentType, ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";

import { useAppVersion } from "@/core/useAppVersion";
import { bugReportUrl, footerLinks } from "@/dashboard/footerLinks";
import { isNavigationItemActive, navigationItems } from "@/dashboard/navigation";
import { invoke } from "@/platform/invoke";
import { openUrl } from "@/platform/opener";
import { GitHubGlyph, XGlyph } from "@/ui/BrandGlyphs";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Logo } from "@/ui/Logo";

const footerIcons: Record<string, LucideIcon | ComponentType<{ className?: string }>> = {
  Website: GlobeIcon,
  Github: GitHubGlyph,
  "Buy Me a Coffee": CoffeeIcon,
  "Follow on X": XGlyph,
};

const itemClasses =
  "flex w-full items-center gap-3 rounded-xl px-3 py-2 text-sm font-medium text-sidebar-foreground/80 transition-colors hover:bg-sidebar-accent hover:text-sidebar-accent-foreground";

function openFooterLink(url: string) {
  openUrl(url).catch((error: unknown) => console.error("Failed to open URL:", error));
}

function quit() {
  invoke("exit_app").catch((error: unknown) => console.error("Failed to quit:", error));
}

function VersionText() {
  const { version, isLoading } = useAppVersion();
  return <span className="text-xs text-muted-foreground">{isLoading ? "Loading..." : `(v${version})`}</span>;
}

function FooterItem({ icon: Icon, children }: { icon: LucideIcon; children: ReactNode }) {
  return (
    <>
      <Icon className="size-4" />
      <span>{children}</span>
    </>
  );
}

/** The dashboard's left column: the program's name and version, the main navigation and the footer. */
export function DashboardSidebar() {
  const navigate = useNavigate();
  const { pathname } = useLocation();

  return (
    <aside
      data-slot="dashboard-sidebar"
      className="flex h-full w-56 shrink-0 flex-col border-r border-sidebar-border bg-sidebar pt-10 text-sidebar-foreground"
    >
      <button
        type="button"
        onClick={() => void navigate("/dashboard")}
        className="mx-3 flex items-center gap-3 rounded-xl px-3 py-2 text-left hover:bg-sidebar-accent"
      >
        <Logo />
        <span className="flex flex-col">
          <span className="text-sm font-semibold">Talvo AI</span>
          <VersionText />
        </span>
      </button>

      <nav aria-label="Main" className="mt-6 flex flex-1 flex-col gap-1 px-3">
        {navigationItems.map(({ label, route, icon: Icon }) => {
          const active = isNavigationItemActive(pathname, route);
          return (
            <button
              key={route}
              type="button"
              aria-current={active ? "page" : undefined}
              onClick={() => void navigate(route)}
              className={cn(
                itemClasses,
                active &&
                  "bg-sidebar-primary text-sidebar-primary-foreground hover:bg-sidebar-primary/90 hover:text-sidebar-primary-foreground",
              )}
            >
              <Icon className="size-4" />
              <span className="flex-1 text-left">{label}</span>
            </button>
          );
        })}
      </nav>

      <footer className="flex flex-col gap-1 border-t border-sidebar-border px-3 py-3">
        <div className="flex flex-row justify-between px-1 pb-1">
          {footerLinks.map(({ title, url }) => {
            const Icon = footerIcons[title];
            return (
              <Button
                key={title}
                variant="ghost"
                size="icon"
                title={title}
                aria-label={title}
                disabled={!url}
                onClick={() => openFooterLink(url)}
              >
                {Icon && <Icon className="size-4" />}
              </Button>
            );
          })}
        </div>
        {bugReportUrl ? (
          <a href={bugReportUrl} target="_blank" rel="noreferrer" className={itemClasses}>
            <FooterItem icon={BugIcon}>Report a bug</FooterItem>
          </a>
        ) : (
          <span aria-disabled="true" className={cn(itemClasses, "pointer-events-none opacity-50")}>
            <FooterItem icon={BugIcon}>Report a bug</FooterItem>
          </span>
        )}
        <button type="button" onClick={quit} className={itemClasses}>
          <FooterItem icon={PowerIcon}>Quit Talvero</FooterItem>
        </button>
      </footer>
    </aside>
  );
}
