import { useEffect, useState } from "react";

import { isMacOS } from "@/core/getPlatform";
import { checkRecording, neededTokens, recordKeyPress } from "@/core/settings/recordedShortcut";
import { formatShortcutKey } from "@/core/shortcutKeys";
import { Button } from "@/ui/Button";

interface ShortcutRecorderProps {
  actionId: string;
  disabled?: boolean;
  onSave: (key: string) => unknown;
  onCancel: () => void;
}

/**
 * Records a key combination for one action. While it is open it takes every key press of the window, so no
 * other view acts on the keys being recorded.
 */
export function ShortcutRecorder({ actionId, disabled = false, onSave, onCancel }: ShortcutRecorderProps) {
  const [tokens, setTokens] = useState<string[]>([]);
  const [message, setMessage] = useState("");

  useEffect(() => {
    window.focus();
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
      const pressed = recordKeyPress(event, actionId, isMacOS());
      if ("tokens" in pressed) {
        setTokens(pressed.tokens);
        setMessage("");
      } else {
        setMessage(pressed.message);
      }
    };
    const onKeyUp = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopPropagation();
    };
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("keyup", onKeyUp, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("keyup", onKeyUp, true);
    };
  }, [actionId]);

  const enough = tokens.length >= neededTokens(actionId);
  const isMove = actionId === "move_window";

  const save = async () => {
    const checked = await checkRecording(tokens, actionId);
    if ("message" in checked) setMessage(checked.message);
    else onSave(checked.key);
  };

  const cancel = () => {
    setTokens([]);
    setMessage("");
    onCancel();
  };

  return (
    <div data-slot="shortcut-recorder" className="flex flex-col gap-2">
      <div className="flex items-center gap-2">
        <div className="flex-1 animate-pulse rounded-lg border border-primary/50 bg-primary/5 px-3 py-2 font-mono text-sm">
          {"⌨️ "}
          {tokens.length > 0 ? formatShortcutKey(tokens.join("+")) : "Waiting for keys..."}
        </div>
        <Button size="sm" title="Save shortcut" disabled={disabled || !enough} onClick={() => void save()}>
          Save
        </Button>
        <Button size="sm" variant="outline" title="Cancel" disabled={disabled} onClick={cancel}>
          Cancel
        </Button>
      </div>
      {message ? (
        <p className="text-xs text-destructive">{message}</p>
      ) : (
        <>
          <p className="text-xs text-muted-foreground">
            {isMove
              ? "Press modifier keys (e.g., Cmd+Shift). Arrow keys work automatically."
              : "Press a key combination now (e.g., Cmd+Shift+K)"}
          </p>
          {enough && (
            <p className="text-xs text-green-600 dark:text-green-400">
              ✓ Shortcut captured! Click "Save" to apply.
            </p>
          )}
        </>
      )}
    </div>
  );
}
