import { Loader2, X } from "lucide-react";

import { ConversationHistoryPopover } from "@/overlay/ConversationHistoryPopover";
import type { OverlayCompletion } from "@/overlay/useOverlayCompletion";
import { Button } from "@/ui/Button";
import { CopyButton } from "@/ui/CopyButton";
import { Input } from "@/ui/Input";
import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { Popover, PopoverAnchor, PopoverContent } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";

export const CHAT_PLACEHOLDER = "I am your sales coach, ask me anything..";

type OverlayChatBarProps = Pick<
  OverlayCompletion,
  | "input"
  | "setInput"
  | "response"
  | "isLoading"
  | "error"
  | "handleKeyPress"
  | "handlePaste"
  | "isPopoverOpen"
  | "reset"
  | "cancel"
  | "inputRef"
  | "scrollAreaRef"
  | "currentConversationId"
  | "conversationHistory"
  | "messageHistoryOpen"
  | "setMessageHistoryOpen"
> & { isHidden: boolean };

/** The question field and, under it, the answer as it streams in. */
export function OverlayChatBar({
  input,
  setInput,
  response,
  isLoading,
  error,
  handleKeyPress,
  handlePaste,
  isPopoverOpen,
  reset,
  cancel,
  inputRef,
  scrollAreaRef,
  currentConversationId,
  conversationHistory,
  messageHistoryOpen,
  setMessageHistoryOpen,
  isHidden,
}: OverlayChatBarProps) {
  const hasHistory = currentConversationId !== null && conversationHistory.length > 0;
  // A running answer stays up: only the close button cancels it.
  const onOpenChange = (open: boolean) => {
    if (!open && !isLoading) reset();
  };
  return (
    <Popover open={isPopoverOpen} onOpenChange={onOpenChange}>
      <PopoverAnchor asChild>
        <div className="relative min-w-0 flex-1">
          <Input
            ref={inputRef}
            value={input}
            onChange={(event) => setInput(event.target.value)}
            onKeyDown={handleKeyPress}
            onPaste={(event) => void handlePaste(event)}
            placeholder={CHAT_PLACEHOLDER}
            disabled={isLoading || isHidden}
            className="h-9 pr-16"
          />
          <div className="absolute inset-y-0 right-1 flex items-center">
            {isLoading ? (
              <Loader2 data-testid="answer-loading" className="size-4 animate-spin text-muted-foreground" />
            ) : (
              hasHistory && (
                <ConversationHistoryPopover
                  conversationHistory={conversationHistory}
                  messageHistoryOpen={messageHistoryOpen}
                  setMessageHistoryOpen={setMessageHistoryOpen}
                />
              )
            )}
          </div>
        </div>
      </PopoverAnchor>
      <PopoverContent
        side="bottom"
        align="center"
        sideOffset={8}
        collisionPadding={8}
        // Focus stays in the question field, where the next question is typed.
        onOpenAutoFocus={(event) => event.preventDefault()}
        // The field takes the focus back after each answer; only a click outside or Escape dismisses it.
        onFocusOutside={(event) => event.preventDefault()}
        className="flex w-[calc(100vw-1rem)] flex-col gap-1 p-2"
      >
        <div className="flex items-center justify-between">
          <span className="text-sm font-semibold">Sales Coach</span>
          <div className="flex items-center gap-1">
            <CopyButton content={response} />
            <Button
              variant="ghost"
              size="icon"
              className="size-6"
              title={isLoading ? "Cancel loading" : "Clear conversation"}
              aria-label={isLoading ? "Cancel loading" : "Clear conversation"}
              onClick={isLoading ? cancel : reset}
            >
              <X />
            </Button>
          </div>
        </div>
        <ScrollArea ref={scrollAreaRef} className="h-[calc(100vh-7rem)]">
          <div className="flex flex-col gap-2 pr-3">
            {error && (
              <div
                role="alert"
                className="rounded-lg border border-red-500/40 bg-red-500/10 p-2 text-sm text-red-600"
              >
                <strong>Error:</strong> {error}
              </div>
            )}
            {isLoading && (
              <div className="flex items-center gap-2 text-sm text-muted-foreground">
                <Loader2 className="size-4 animate-spin" />
                Start coaching...
              </div>
            )}
            {response && <MarkdownMessage>{response}</MarkdownMessage>}
          </div>
        </ScrollArea>
      </PopoverContent>
    </Popover>
  );
}
