import { MessageSquare } from "lucide-react";

import type { Message } from "@/data/conversation";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/Popover";
import { ScrollArea } from "@/ui/ScrollArea";

interface ConversationHistoryPopoverProps {
  /** Oldest first; it is the history the next question is sent with, so it is never reordered here. */
  conversationHistory: readonly Message[];
  messageHistoryOpen: boolean;
  setMessageHistoryOpen: (open: boolean) => void;
}

const messageTime = (timestamp: number) =>
  new Date(timestamp).toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit" });

/** The current conversation's messages, newest first, as they were stored. */
export function ConversationHistoryPopover({
  conversationHistory,
  messageHistoryOpen,
  setMessageHistoryOpen,
}: ConversationHistoryPopoverProps) {
  const newestFirst = [...conversationHistory].sort((a, b) => b.timestamp - a.timestamp);
  return (
    <Popover open={messageHistoryOpen} onOpenChange={setMessageHistoryOpen}>
      <PopoverTrigger asChild>
        <Button variant="ghost" size="sm" className="h-7 gap-1 px-2" aria-label="View Current Conversation">
          <span className="text-xs">{conversationHistory.length}</span>
          <MessageSquare />
        </Button>
      </PopoverTrigger>
      <PopoverContent
        side="bottom"
        align="end"
        sideOffset={8}
        collisionPadding={8}
        className="w-[calc(100vw-1rem)] p-3"
      >
        <ScrollArea className="h-[calc(100vh-10rem)]">
          <ol className="flex flex-col gap-2 pr-3">
            {newestFirst.map((message) => {
              const fromUser = message.role === "user";
              return (
                <li
                  key={message.id}
                  data-role={message.role}
                  className={cn(
                    "rounded-lg p-2 text-sm",
                    fromUser ? "border-l-2 border-primary bg-primary/10" : "bg-muted/40",
                  )}
                >
                  <div className="mb-1 flex items-center justify-between text-xs text-muted-foreground">
                    <span className="font-medium text-foreground">{fromUser ? "You" : "Sales Coach"}</span>
                    <span>{messageTime(message.timestamp)}</span>
                  </div>
                  <MarkdownMessage>{message.content}</MarkdownMessage>
                </li>
              );
            })}
          </ol>
        </ScrollArea>
      </PopoverContent>
    </Popover>
  );
}
