import { EyeOffIcon, MousePointer2Icon, MousePointerClickIcon, TextCursorIcon } from "lucide-react";

import { getPlatform } from "@/core/getPlatform";
import { useApp } from "@/core/useApp";
import type { CursorType } from "@/core/windowPreferences";
import { SectionHeader } from "@/ui/SectionHeader";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";

const iconClass = "size-3.5";

/** How the pointer looks over the program's windows. Linux cannot hide it, so "Invisible" is off there. */
export function CursorSettings() {
  const { customizable, setCursorType } = useApp();
  const onLinux = getPlatform() === "linux";
  return (
    <SectionHeader
      title="Cursor"
      description="Control talvo cursor visibility"
      isMainTitle
      rightSlot={
        <Select value={customizable.cursor.type} onValueChange={(type) => setCursorType(type as CursorType)}>
          <SelectTrigger className="w-56" aria-label="Cursor type">
            <SelectValue placeholder="Select a cursor type" />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="invisible" disabled={onLinux}>
              Invisible (<EyeOffIcon className={iconClass} />)
              {onLinux && <span className="text-xs text-muted-foreground">Not supported on Linux</span>}
            </SelectItem>
            <SelectItem value="default">
              Default (<MousePointer2Icon className={iconClass} />)
            </SelectItem>
            <SelectItem value="auto">
              Auto (<MousePointer2Icon className={iconClass} />
              <MousePointerClickIcon className={iconClass} />
              <TextCursorIcon className={iconClass} />)
            </SelectItem>
          </SelectContent>
        </Select>
      }
    />
  );
}
