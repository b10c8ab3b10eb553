import { MonitorIcon, MoonIcon, SunIcon } from "lucide-react";

import type { Theme } from "@/core/appearance";
import { useTheme } from "@/core/useTheme";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/ui/DropdownMenu";
import { Label } from "@/ui/Label";
import { SectionHeader } from "@/ui/SectionHeader";
import { Slider } from "@/ui/Slider";

const themeChoices: ReadonlyArray<readonly [label: string, theme: Theme]> = [
  ["Light", "light"],
  ["Dark", "dark"],
  ["System", "system"],
];

function ThemeLabel({ theme }: { theme: Theme }) {
  const [Icon, text] =
    theme === "system"
      ? [MonitorIcon, "System"]
      : theme === "light"
        ? [SunIcon, "Light Mode"]
        : [MoonIcon, "Dark Mode"];
  return (
    <Label className="flex items-center gap-2 text-sm font-medium">
      <Icon className="size-4" />
      {text}
    </Label>
  );
}

/** The menu's button: a monitor for "system", else the sun and the moon turning into one another. */
function ThemeButtonIcon({ theme }: { theme: Theme }) {
  if (theme === "system") return <MonitorIcon className="size-4" />;
  return (
    <>
      <SunIcon className="size-4 scale-100 rotate-0 transition-all dark:scale-0 dark:-rotate-90" />
      <MoonIcon className="absolute size-4 scale-0 rotate-90 transition-all dark:scale-100 dark:rotate-0" />
    </>
  );
}

export function ThemeCard() {
  const { theme, setTheme, transparency, onSetTransparency } = useTheme();
  return (
    <Card id="theme" className="gap-4 px-6">
      <SectionHeader
        title="Theme Customization"
        description="Personalize your experience with custom theme and transparency settings"
        isMainTitle
      />
      <div className="flex items-center justify-between gap-4">
        <div className="flex flex-col gap-1">
          <ThemeLabel theme={theme} />
          <p className="text-xs text-muted-foreground">
            {theme === "light"
              ? "Using light theme for better visibility in bright environments"
              : "Using dark theme for comfortable viewing in low light"}
          </p>
        </div>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="outline" size="icon" aria-label="Choose theme" className="relative">
              <ThemeButtonIcon theme={theme} />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            {themeChoices.map(([label, value]) => (
              <DropdownMenuItem key={value} onSelect={() => setTheme(value)}>
                {label}
              </DropdownMenuItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
      </div>
      <div className="flex flex-col gap-3">
        <SectionHeader
          title="Window Transparency"
          description="Adjust the transparency level of the application window"
        />
        <Slider
          value={[transparency]}
          min={0}
          max={100}
          step={1}
          onValueChange={([value]) => value !== undefined && onSetTransparency(value)}
          aria-label="Window transparency"
        />
        <p className="text-xs text-muted-foreground/70">
          💡 Tip: Higher transparency lets you see through the window, perfect for dark overlay. Changes apply
          immediately.
        </p>
      </div>
    </Card>
  );
}
