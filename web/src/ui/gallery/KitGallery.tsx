import { useState, type ReactNode } from "react";
import { InboxIcon, MoonIcon, PlusIcon, SettingsIcon, SunIcon, Trash2Icon } from "lucide-react";
import { CartesianGrid, Line, LineChart, XAxis } from "recharts";

import { Badge } from "@/ui/Badge";
import { GitHubGlyph, XGlyph } from "@/ui/BrandGlyphs";
import { Button } from "@/ui/Button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/Card";
import { ChartContainer, ChartTooltip, ChartTooltipContent } from "@/ui/Chart";
import type { ChartConfig } from "@/ui/chartConfig";
import { Command, CommandEmpty, CommandGroup, CommandInput, CommandItem, CommandList } from "@/ui/Command";
import { CopyButton } from "@/ui/CopyButton";
import { CustomCursor } from "@/ui/CustomCursor";
import {
  Dialog,
  DialogClose,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  DialogTrigger,
} from "@/ui/Dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/ui/DropdownMenu";
import { EmptyState } from "@/ui/EmptyState";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";
import { Logo } from "@/ui/Logo";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ProviderSelect, type ProviderOption } from "@/ui/ProviderSelect";
import { ScrollArea } from "@/ui/ScrollArea";
import { SectionHeader } from "@/ui/SectionHeader";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";
import { Slider } from "@/ui/Slider";
import { Switch } from "@/ui/Switch";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/Tabs";
import { Textarea } from "@/ui/Textarea";
import { TextInput } from "@/ui/TextInput";

const variants = ["default", "destructive", "outline", "secondary", "ghost", "link"] as const;
const sizes = ["default", "sm", "lg", "icon"] as const;

const providers: ProviderOption[] = [
  { value: "team-proxy", label: "Team Proxy", isCustom: true },
  { value: "openai", label: "OpenAI" },
  { value: "claude", label: "Claude" },
  { value: "ollama", label: "Ollama" },
];

const usage = [
  { date: "Dec 10", requests: 12 },
  { date: "Dec 11", requests: 30 },
  { date: "Dec 12", requests: 22 },
  { date: "Dec 13", requests: 41 },
  { date: "Dec 14", requests: 35 },
];
const usageConfig: ChartConfig = {
  requests: { label: "Requests", theme: { light: "var(--chart-1)", dark: "var(--chart-4)" } },
};

function Section({ name, title, children }: { name: string; title: string; children: ReactNode }) {
  return (
    <section data-gallery={name} className="flex flex-col gap-3">
      <SectionHeader title={title} />
      <div className="flex flex-wrap items-start gap-3">{children}</div>
    </section>
  );
}

function ThemeSwitch() {
  const [dark, setDark] = useState(() => document.documentElement.classList.contains("dark"));
  const toggle = () => {
    document.documentElement.classList.toggle("dark", !dark);
    document.documentElement.classList.toggle("light", dark);
    setDark(!dark);
  };
  return (
    <Button variant="outline" size="icon" aria-label="Switch theme" onClick={toggle}>
      {dark ? <SunIcon /> : <MoonIcon />}
    </Button>
  );
}

/** Every control of the kit and every shared page component, for looking at them and for the browser tests. */
export function KitGallery() {
  const [name, setName] = useState("");
  const [provider, setProvider] = useState<string | null>(null);
  const [notes, setNotes] = useState("A text area grows with what is typed into it.");
  const [cursorShown, setCursorShown] = useState(false);

  return (
    <div className="h-screen overflow-y-auto">
      <main className="mx-auto flex max-w-5xl flex-col gap-10 p-8">
        <SectionHeader
          isMainTitle
          showBorder
          allowBackButton
          title="Interface kit"
          description="Every control, in each of its variants and sizes."
          rightSlot={
            <div className="flex items-center gap-3">
              <Logo />
              <XGlyph className="size-4" />
              <GitHubGlyph className="size-4" />
              <ThemeSwitch />
            </div>
          }
        />

        <Section name="buttons" title="Buttons">
          <div className="grid grid-cols-[auto_repeat(4,auto)] items-center gap-3">
            {variants.map((variant) => (
              <div key={variant} className="contents">
                <span className="text-xs text-muted-foreground">{variant}</span>
                {sizes.map((size) => (
                  <Button key={size} variant={variant} size={size} data-gallery={`button-${variant}-${size}`}>
                    {size === "icon" ? <PlusIcon /> : `${variant} ${size}`}
                  </Button>
                ))}
              </div>
            ))}
          </div>
          <Button
            size="icon"
            className="h-11 w-11"
            data-gallery="button-icon-override"
            aria-label="Larger icon"
          >
            <SettingsIcon />
          </Button>
          <Button disabled>Disabled</Button>
        </Section>

        <Section name="badges" title="Badges">
          <Badge>default</Badge>
          <Badge variant="secondary">secondary</Badge>
          <Badge variant="destructive">destructive</Badge>
          <Badge variant="outline">outline</Badge>
        </Section>

        <Section name="cards" title="Card">
          <Card className="w-80">
            <CardHeader>
              <CardTitle>Call assistant</CardTitle>
              <CardDescription>Listens to the other side of the call.</CardDescription>
            </CardHeader>
            <CardContent className="flex items-center justify-between gap-2">
              <Label htmlFor="gallery-switch">Start with the call</Label>
              <Switch id="gallery-switch" defaultChecked />
            </CardContent>
          </Card>
          <Card className="w-80">
            <CardContent>
              <EmptyState icon={InboxIcon} title="No calls yet" description="Calls you take show up here." />
            </CardContent>
          </Card>
          <Card className="w-48">
            <CardContent>
              <EmptyState icon={InboxIcon} title="Loading" isLoading />
            </CardContent>
          </Card>
        </Section>

        <Section name="text-fields" title="Text fields">
          <div className="flex w-80 flex-col gap-3">
            <Input placeholder="Plain input" data-gallery="input" />
            <TextInput
              label="Company name"
              placeholder="Acme Inc."
              value={name}
              onChange={setName}
              error={name.length > 20 ? "At most 20 characters" : ""}
              notes="Shown to the assistant as your business."
            />
            <TextInput label="With an error" value="" onChange={() => {}} error="This field is required" />
          </div>
          <div className="w-80">
            <Textarea
              data-gallery="textarea"
              value={notes}
              onChange={(event) => setNotes(event.target.value)}
            />
          </div>
        </Section>

        <Section name="switches-sliders" title="Switches and sliders">
          <Switch aria-label="Off" />
          <Switch aria-label="On" defaultChecked />
          <Switch aria-label="Disabled" disabled />
          <div className="flex w-64 flex-col gap-6 pt-2">
            <Slider defaultValue={[30]} aria-label="Transparency" />
            <Slider aria-label="Range" />
          </div>
          <Slider orientation="vertical" defaultValue={[60]} aria-label="Vertical" />
        </Section>

        <Section name="tabs" title="Tabs">
          <Tabs defaultValue="info" className="w-96">
            <TabsList>
              <TabsTrigger value="info">
                <InboxIcon />
                Inbox
              </TabsTrigger>
              <TabsTrigger value="settings">
                <SettingsIcon />
                Settings
              </TabsTrigger>
              <TabsTrigger value="later" disabled>
                Disabled
              </TabsTrigger>
            </TabsList>
            <TabsContent value="info">Only the selected tab's content is shown.</TabsContent>
            <TabsContent value="settings">The second tab's content.</TabsContent>
          </Tabs>
        </Section>

        <Section name="selects" title="Selects">
          {(["default", "sm"] as const).map((size) => (
            <Select key={size} defaultValue="dark">
              <SelectTrigger size={size} className="w-44" data-gallery={`select-${size}`}>
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value="light">Light</SelectItem>
                <SelectItem value="dark">Dark</SelectItem>
                <SelectItem value="system">System</SelectItem>
              </SelectContent>
            </Select>
          ))}
          <div className="w-64">
            <ProviderSelect
              selected={provider}
              onChange={setProvider}
              options={providers}
              placeholder="Select a provider"
            />
          </div>
          <div className="w-64">
            <ProviderSelect options={providers} onChange={() => {}} isLoading />
          </div>
        </Section>

        <Section name="popovers" title="Popovers and menus">
          {["First", "Second"].map((label) => (
            <Popover key={label}>
              <PopoverTrigger asChild>
                <Button variant="outline" data-gallery={`popover-trigger-${label.toLowerCase()}`}>
                  {label} popover
                </Button>
              </PopoverTrigger>
              <PopoverContent>
                <p className="text-sm">The {label.toLowerCase()} popover.</p>
              </PopoverContent>
            </Popover>
          ))}
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <Button variant="outline">Menu</Button>
            </DropdownMenuTrigger>
            <DropdownMenuContent>
              <DropdownMenuItem>
                <SettingsIcon /> Settings
              </DropdownMenuItem>
              <DropdownMenuItem inset>Inset item</DropdownMenuItem>
              <DropdownMenuItem variant="destructive">
                <Trash2Icon /> Delete
              </DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
          <Dialog>
            <DialogTrigger asChild>
              <Button>Open dialog</Button>
            </DialogTrigger>
            <DialogContent>
              <DialogHeader>
                <DialogTitle>Create System Prompt</DialogTitle>
                <DialogDescription>Define a new AI behavior and personality.</DialogDescription>
              </DialogHeader>
              <Input placeholder="Name" data-gallery="dialog-name" />
              <DialogFooter>
                <DialogClose asChild>
                  <Button variant="outline">Cancel</Button>
                </DialogClose>
                <Button>Create</Button>
              </DialogFooter>
            </DialogContent>
          </Dialog>
        </Section>

        <Section name="command" title="Command list">
          <Command className="w-72 rounded-xl border">
            <CommandInput placeholder="Select model..." />
            <CommandList>
              <CommandEmpty>No models found. Please try again later.</CommandEmpty>
              <CommandGroup heading="Models">
                <CommandItem>Fast model</CommandItem>
                <CommandItem>Careful model</CommandItem>
                <CommandItem disabled>Retired model</CommandItem>
              </CommandGroup>
            </CommandList>
          </Command>
          <ScrollArea className="h-40 w-64 rounded-xl border" data-gallery="scroll-area">
            <ol className="flex flex-col gap-2 p-3 text-sm">
              {Array.from({ length: 20 }, (_, index) => (
                <li key={index}>Transcript line {index + 1}</li>
              ))}
            </ol>
          </ScrollArea>
        </Section>

        <Section name="chart" title="Chart">
          <Card className="w-full max-w-xl">
            <CardContent>
              <ChartContainer id="gallery-usage" config={usageConfig} className="h-48 w-full">
                <LineChart data={usage} margin={{ left: 12, right: 12 }}>
                  <CartesianGrid vertical={false} />
                  <XAxis dataKey="date" tickLine={false} axisLine={false} />
                  <ChartTooltip content={<ChartTooltipContent />} />
                  <Line
                    dataKey="requests"
                    type="monotone"
                    stroke="var(--color-requests)"
                    strokeWidth={2}
                    dot={false}
                  />
                </LineChart>
              </ChartContainer>
            </CardContent>
          </Card>
        </Section>

        <Section name="shared" title="Shared page components">
          <div className="flex w-full flex-col gap-4">
            <SectionHeader
              isMainTitle
              title="Main title without right slot"
              description="Always underlined."
            />
            <SectionHeader
              isMainTitle
              title="Main title with right slot"
              description="Underlined only with showBorder."
              rightSlot={<Button size="sm">Add</Button>}
            />
            <SectionHeader title="Card title" description="The smaller style of a card's header." />
            <div className="flex items-center gap-2 text-sm">
              Suggested answer <CopyButton content="Happy to walk you through the pricing." />
            </div>
            <div className="flex items-center gap-2 text-sm">
              <Switch id="gallery-cursor" checked={cursorShown} onCheckedChange={setCursorShown} />
              <Label htmlFor="gallery-cursor">Draw the custom pointer</Label>
              {cursorShown && <CustomCursor />}
            </div>
          </div>
        </Section>
      </main>
    </div>
  );
}
