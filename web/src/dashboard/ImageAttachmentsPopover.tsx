import { Paperclip, Plus, Trash2, X } from "lucide-react";
import { type ChangeEvent, useRef } from "react";

import { MAX_ATTACHED_FILES } from "@/ai/chat/attachments";
import type { AttachedFile } from "@/data/conversation";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";

interface ImageAttachmentsPopoverProps {
  attachedFiles: AttachedFile[];
  handleFileSelect: (event: ChangeEvent<HTMLInputElement>) => void;
  removeFile: (id: string) => void;
  onRemoveAllFiles: () => void;
  isLoading: boolean;
  isFilesPopoverOpen: boolean;
  setIsFilesPopoverOpen: (open: boolean) => void;
  disabled?: boolean;
}

/** The dashboard chat's attachments button: picks images, and lists the attached ones once there are any. */
export function ImageAttachmentsPopover({
  attachedFiles,
  handleFileSelect,
  removeFile,
  onRemoveAllFiles,
  isLoading,
  isFilesPopoverOpen,
  setIsFilesPopoverOpen,
  disabled = false,
}: ImageAttachmentsPopoverProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const count = attachedFiles.length;
  const atLimit = count >= MAX_ATTACHED_FILES;
  const openPicker = () => fileInput.current?.click();

  return (
    <>
      <Popover
        open={isFilesPopoverOpen && count > 0}
        onOpenChange={(open) => {
          if (open && count === 0) openPicker();
          else setIsFilesPopoverOpen(open);
        }}
      >
        <PopoverTrigger asChild>
          <Button
            size="icon"
            variant="outline"
            className="relative"
            disabled={isLoading || disabled}
            title={disabled ? "Image upload not supported by current AI provider" : "Attach images"}
            aria-label="Attach images"
          >
            <Paperclip />
            {count > 0 && (
              <span className="absolute -top-1.5 -right-1.5 flex size-4 items-center justify-center rounded-full bg-primary text-[10px] text-primary-foreground">
                {count}
              </span>
            )}
          </Button>
        </PopoverTrigger>
        <PopoverContent align="start" side="top" className="w-[24rem] p-3">
          <div className="flex items-center justify-between pb-2">
            <p className="text-sm font-medium">
              Attached Images ({count}/{MAX_ATTACHED_FILES})
            </p>
            <Button
              size="icon"
              variant="ghost"
              className="size-6"
              title="Close"
              aria-label="Close"
              onClick={() => setIsFilesPopoverOpen(false)}
            >
              <X />
            </Button>
          </div>
          <ScrollArea className="h-[320px]">
            <div className={cn("grid gap-2", count > 2 ? "grid-cols-2" : "grid-cols-1")}>
              {attachedFiles.map((file) => (
                <div
                  key={file.id}
                  className="relative flex flex-col items-center gap-1 rounded-lg border p-2"
                >
                  <img
                    src={`data:${file.type};base64,${file.base64}`}
                    alt={file.name}
                    className="size-32 rounded-md object-cover"
                  />
                  <p className="w-full truncate text-xs" title={file.name}>
                    {file.name}
                  </p>
                  <p className="w-full text-[10px] text-muted-foreground">
                    {(file.size / 1024 / 1024).toFixed(2)} MB
                  </p>
                  <Button
                    size="icon"
                    variant="destructive"
                    className="absolute top-1 right-1 size-6"
                    title="Remove image"
                    aria-label="Remove image"
                    onClick={() => removeFile(file.id)}
                  >
                    <X />
                  </Button>
                </div>
              ))}
            </div>
          </ScrollArea>
          <div className="flex gap-2 pt-3">
            <Button
              size="sm"
              variant="outline"
              className="flex-1"
              onClick={openPicker}
              disabled={atLimit || isLoading}
            >
              <Plus />
              Add More{atLimit && ` (${MAX_ATTACHED_FILES} max)`}
            </Button>
            <Button size="sm" variant="destructive" className="flex-1" onClick={onRemoveAllFiles}>
              <Trash2 />
              Remove All
            </Button>
          </div>
        </PopoverContent>
      </Popover>
      <input
        ref={fileInput}
        type="file"
        accept="image/*"
        multiple
        hidden
        onChange={handleFileSelect}
        data-testid="image-file-input"
      />
    </>
  );
}
