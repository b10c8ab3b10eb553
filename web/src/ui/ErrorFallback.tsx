import { RotateCw } from "lucide-react";

import { Button } from "@/ui/Button";
import { DragHandle } from "@/ui/DragHandle";
import { Logo } from "@/ui/Logo";

export type ErrorFallbackForm = "compact" | "full";

interface ErrorFallbackProps {
  /** Compact: the bar across the overlay window. Full: centred on a page. */
  form: ErrorFallbackForm;
  /** Lets the failed page's error boundary clear its state before the page reloads. */
  onReset?: () => void;
}

/** What an error boundary shows in place of a page that failed to render, until the page reloads. */
export function ErrorFallback({ form, onReset }: ErrorFallbackProps) {
  const reload = () => {
    onReset?.();
    window.location.reload();
  };
  if (form === "compact") {
    return (
      <div
        role="alert"
        className="flex w-full items-center gap-2 rounded-xl border border-border bg-card px-2 py-1.5 text-card-foreground shadow-sm"
      >
        <div className="flex size-9 shrink-0 items-center justify-center rounded-lg bg-primary/10">
          <Logo />
        </div>
        <p className="flex-1 truncate text-sm">
          Oops! Something went wrong. Click reload to restart the app.
        </p>
        <Button variant="ghost" size="icon" aria-label="Reload" onClick={reload}>
          <RotateCw />
        </Button>
        <DragHandle />
      </div>
    );
  }
  return (
    <div role="alert" className="flex min-h-screen w-full items-center justify-center p-6">
      <div className="flex max-w-md flex-col items-center gap-4 text-center">
        <div className="flex items-center gap-2 rounded-xl bg-primary/10 px-3 py-2">
          <Logo />
          <span className="font-semibold">Talvo</span>
        </div>
        <h1 className="text-3xl font-bold">Oops!</h1>
        <div className="space-y-1 text-muted-foreground">
          <p className="font-medium text-foreground">Something unexpected happened</p>
          <p>Don&apos;t worry! Just click the reload button below to restart the app.</p>
        </div>
        <Button onClick={reload}>
          <RotateCw />
          Reload
        </Button>
      </div>
    </div>
  );
}
