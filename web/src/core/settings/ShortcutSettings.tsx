import { AlertCircleIcon, KeyboardIcon, RotateCcwIcon } from "lucide-react";
import { useCallback, useEffect, useState } from "react";

import { errorText } from "@/ai/errorText";
import { ShortcutRecorder } from "@/core/settings/ShortcutRecorder";
import { getDefaultShortcutKey, type ShortcutActionDefinition } from "@/core/shortcutActions";
import { applyShortcutBindings } from "@/core/shortcutBridge";
import { formatShortcutKey } from "@/core/shortcutKeys";
import {
  findShortcutConflict,
  getShortcutActions,
  getShortcutsConfig,
  resetShortcutsConfig,
  type ShortcutBinding,
  setShortcutBinding,
} from "@/core/shortcutStore";
import { Button } from "@/ui/Button";
import { Card } from "@/ui/Card";
import { cn } from "@/ui/cn";
import { Switch } from "@/ui/Switch";

type Bindings = Record<string, ShortcutBinding>;

function shownKey(action: ShortcutActionDefinition, key: string): string {
  const formatted = formatShortcutKey(key);
  // The host adds the arrows to the move binding's modifiers.
  return action.id === "move_window" ? `${formatted} + (← ↑ ↓ →)` : formatted;
}

/**
 * The global shortcuts, one card per action: switch each on or off, record a new combination, or go back to
 * the platform defaults. Every change is stored first and then sent to the host, which registers it at once.
 */
export function ShortcutSettings() {
  const [actions, setActions] = useState<ShortcutActionDefinition[]>([]);
  const [bindings, setBindings] = useState<Bindings>({});
  const [editing, setEditing] = useState<string | null>(null);
  const [errors, setErrors] = useState<string[]>([]);
  const [saving, setSaving] = useState(false);

  const load = useCallback(() => {
    const config = getShortcutsConfig();
    setActions(getShortcutActions(true));
    setBindings(config.bindings);
  }, []);

  // eslint-disable-next-line react-hooks/set-state-in-effect -- the stored table is read once the page is up
  useEffect(load, [load]);

  const apply = async (next: Bindings) => {
    setSaving(true);
    try {
      await applyShortcutBindings(next);
    } catch (error) {
      console.error("Failed to apply shortcuts:", error);
      setErrors([`Failed to apply shortcuts: ${errorText(error)}`]);
    } finally {
      setSaving(false);
    }
  };

  const toggle = async (actionId: string, enabled: boolean) => {
    const binding = bindings[actionId];
    if (!binding) return;
    const next = { ...bindings, [actionId]: { ...binding, enabled } };
    setBindings(next);
    setShortcutBinding(actionId, binding.key, enabled);
    await apply(next);
  };

  const change = async (actionId: string, key: string) => {
    const conflict = findShortcutConflict(key, actionId);
    if (conflict) {
      const names = conflict.actions.map((id) => actions.find((action) => action.id === id)?.name ?? "");
      setErrors([`Shortcut "${key}" is already used by: ${names.join(", ")}`]);
      return;
    }
    const binding = { ...(bindings[actionId] ?? { action: actionId, key: "", enabled: true }), key };
    const next = { ...bindings, [actionId]: binding };
    setBindings(next);
    setShortcutBinding(actionId, key, binding.enabled);
    setErrors([]);
    await apply(next);
    setEditing(null);
  };

  const reset = async () => {
    setSaving(true);
    try {
      const defaults = resetShortcutsConfig();
      setErrors([]);
      await apply(defaults.bindings);
      setBindings(defaults.bindings);
      setEditing(null);
      load();
    } catch (error) {
      console.error("Failed to reset shortcuts:", error);
      setErrors(["Failed to reset shortcuts. Please try again."]);
    } finally {
      setSaving(false);
    }
  };

  const count = actions.length;
  return (
    <section data-slot="shortcut-settings" className="flex flex-col gap-4">
      <div className="flex items-center justify-between">
        <div className="flex flex-col">
          <h2 className="flex items-center gap-2 text-base font-semibold">
            <KeyboardIcon className="size-4" />
            Keyboard Shortcuts
          </h2>
          <p className="text-xs text-muted-foreground">
            {count} shortcut{count === 1 ? "" : "s"} configured
          </p>
        </div>
        <Button
          variant="outline"
          size="sm"
          title="Reset all shortcuts to platform defaults"
          disabled={saving}
          onClick={() => void reset()}
        >
          <RotateCcwIcon />
          Reset
        </Button>
      </div>

      {errors.length > 0 && (
        <div
          role="alert"
          className="flex gap-2 rounded-xl border border-destructive/40 bg-destructive/10 p-3 text-sm text-destructive"
        >
          <AlertCircleIcon className="mt-0.5 size-4 shrink-0" />
          <div className="flex flex-col gap-1">
            {errors.map((error) => (
              <p key={error}>{error}</p>
            ))}
          </div>
        </div>
      )}

      {actions.map((action) => {
        const defaultKey = getDefaultShortcutKey(action);
        // An action with neither a stored binding nor a default stays off until a key is recorded for it.
        const binding = bindings[action.id] ?? {
          action: action.id,
          key: defaultKey ?? "",
          enabled: defaultKey !== undefined,
        };
        const isUnbound = binding.key === "";
        const isEditing = editing === action.id;
        return (
          <Card
            key={action.id}
            data-action={action.id}
            className={cn("gap-3 px-6 py-4", !binding.enabled && "opacity-50")}
          >
            <div className="flex items-center gap-4">
              {!isEditing && (
                <Switch
                  checked={binding.enabled}
                  disabled={saving || isUnbound}
                  aria-label={`Enable ${action.name}`}
                  onCheckedChange={(enabled) => void toggle(action.id, enabled)}
                />
              )}
              <div className="flex min-w-0 flex-1 flex-col">
                <span className="text-sm font-medium">{action.name}</span>
                <span className="text-xs text-muted-foreground">{action.description}</span>
              </div>
              {!isEditing && (
                <>
                  <code className="rounded-md bg-muted px-2 py-1 font-mono text-xs">
                    {isUnbound ? "Not set" : shownKey(action, binding.key)}
                  </code>
                  <Button
                    variant="outline"
                    size="sm"
                    title="Change this shortcut"
                    disabled={saving}
                    onClick={() => {
                      setEditing(action.id);
                      setErrors([]);
                    }}
                  >
                    Change
                  </Button>
                </>
              )}
            </div>
            {isEditing && (
              <ShortcutRecorder
                actionId={action.id}
                disabled={saving}
                onSave={(key) => change(action.id, key)}
                onCancel={() => {
                  setEditing(null);
                  setErrors([]);
                }}
              />
            )}
          </Card>
        );
      })}

      <p className="text-xs text-muted-foreground">💡 Shortcuts work globally, even when the app is hidden</p>
    </section>
  );
}
