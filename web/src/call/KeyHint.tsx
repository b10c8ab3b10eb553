/** A key name drawn as a key cap, for the shortcut hints of a call. */
export function KeyHint({ children }: { children: string }) {
  return (
    <kbd className="rounded border border-border bg-muted px-1 py-px font-mono text-[10px] text-foreground">
      {children}
    </kbd>
  );
}
