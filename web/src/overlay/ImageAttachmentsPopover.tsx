import { Paperclip, Plus, Trash2, X } from "lucide-react";
import { useRef } from "react";

import { useApp } from "@/core/useApp";
import type { AttachedFile } from "@/data/conversation";
import { MAX_ATTACHED_FILES } from "@/ai/chat/attachments";
import type { OverlayCompletion } from "@/overlay/useOverlayCompletion";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Popover, PopoverAnchor, PopoverContent } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";

type ImageAttachmentsPopoverProps = Pick<
  OverlayCompletion,
  | "attachedFiles"
  | "isLoading"
  | "handleFileSelect"
  | "removeFile"
  | "onRemoveAllFiles"
  | "isFilesPopoverOpen"
  | "setIsFilesPopoverOpen"
>;

const sizeInMegabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(2)} MB`;

function AttachmentTile({ file, onRemove }: { file: AttachedFile; onRemove: () => void }) {
  return (
    <li className="flex items-center gap-2 rounded-lg border p-2">
      <img
        src={`data:${file.type};base64,${file.base64}`}
        alt={file.name}
        className="size-12 shrink-0 rounded object-cover"
      />
      <div className="min-w-0 flex-1 text-xs">
        <p className="truncate font-medium">{file.name}</p>
        <p className="text-muted-foreground">{sizeInMegabytes(file.size)}</p>
      </div>
      <Button variant="ghost" size="icon" className="size-6" aria-label="Remove image" onClick={onRemove}>
        <X />
      </Button>
    </li>
  );
}

/** The images attached to the next question: a picker, and once there are some, a list to review them. */
export function ImageAttachmentsPopover(props: ImageAttachmentsPopoverProps) {
  const { supportsImages } = useApp();
  const picker = useRef<HTMLInputElement>(null);
  const count = props.attachedFiles.length;
  const atLimit = count >= MAX_ATTACHED_FILES;
  const title = supportsImages ? "Attach images" : "Image upload not supported by current AI provider";
  const openPicker = () => picker.current?.click();
  return (
    <Popover open={props.isFilesPopoverOpen && count > 0} onOpenChange={props.setIsFilesPopoverOpen}>
      <PopoverAnchor asChild>
        <div className="relative">
          <Button
            variant="ghost"
            size="icon"
            title={title}
            aria-label={title}
            disabled={props.isLoading || !supportsImages}
            onClick={() => (count === 0 ? openPicker() : props.setIsFilesPopoverOpen(true))}
          >
            <Paperclip />
          </Button>
          {count > 0 && (
            <span
              data-testid="attachment-count"
              className="pointer-events-none absolute -top-1 -right-1 flex size-4 items-center justify-center rounded-full bg-primary text-[10px] text-primary-foreground"
            >
              {count}
            </span>
          )}
          <input
            ref={picker}
            type="file"
            multiple
            accept="image/*"
            className="hidden"
            data-testid="image-picker"
            onChange={(event) => void props.handleFileSelect(event)}
          />
        </div>
      </PopoverAnchor>
      <PopoverContent
        side="bottom"
        align="end"
        sideOffset={8}
        collisionPadding={8}
        className="flex w-[calc(100vw-1rem)] flex-col gap-2 p-3"
      >
        <div className="flex items-center justify-between">
          <span className="text-sm font-semibold">
            Attached Images ({count}/{MAX_ATTACHED_FILES})
          </span>
          <Button
            variant="ghost"
            size="icon"
            className="size-6"
            aria-label="Close"
            onClick={() => props.setIsFilesPopoverOpen(false)}
          >
            <X />
          </Button>
        </div>
        <ScrollArea className="h-[calc(100vh-11rem)]">
          <ul
            data-testid="attachment-list"
            className={cn("grid gap-2 pr-3", count <= 2 ? "grid-cols-1" : "grid-cols-2")}
          >
            {props.attachedFiles.map((file) => (
              <AttachmentTile key={file.id} file={file} onRemove={() => props.removeFile(file.id)} />
            ))}
          </ul>
        </ScrollArea>
        <div className="flex gap-2">
          <Button
            variant="outline"
            size="sm"
            className="flex-1"
            disabled={atLimit || props.isLoading}
            onClick={openPicker}
          >
            <Plus />
            Add More Images{atLimit && ` (${MAX_ATTACHED_FILES} max)`}
          </Button>
          <Button variant="outline" size="sm" className="flex-1" onClick={props.onRemoveAllFiles}>
            <Trash2 />
            Remove All Images
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}
